// The one registry of what keys, controllers and the pads view can fire: every action id, and the handler
// that runs it. Views and the control handlers register what they own; callers only name an id.

const BUS_ACTIONS = ['vol_up', 'vol_down', 'mute', 'vol_abs'] as const;
type BusAction<B extends string> = `${B}_${(typeof BUS_ACTIONS)[number]}`;

/** The actions without a parameter, in the order the shortcuts list shows them. */
export const FIXED_ACTIONS = [
  'play_pause',
  'stop',
  'next',
  'prev',
  'stop_all',
  'fade_out',
  'loop_toggle',
  'shuffle_toggle',
  'repeat_toggle',
  ...BUS_ACTIONS.map((a) => `music_${a}` as BusAction<'music'>),
  ...BUS_ACTIONS.map((a) => `sfx_${a}` as BusAction<'sfx'>),
  ...BUS_ACTIONS.map((a) => `master_${a}` as BusAction<'master'>),
  'bank_next',
  'bank_prev',
] as const;

export type FixedActionId = (typeof FIXED_ACTIONS)[number];
/** A pad by its position in the active bank, a hot cue by its id, a scene by its id. */
export type ParamActionId = `pad_${number}` | `cue_${string}` | `scene_${string}`;
export type ActionId = FixedActionId | ParamActionId;

/** What fired the action: a press or its release, and a controller's value byte (0-127) when there is one. */
export interface ActionInput {
  phase: 'press' | 'release';
  value?: number;
}

export interface ActionHandlers {
  pad: (position: number, input: ActionInput) => void;
  cue: (id: string, input: ActionInput) => void;
  scene: (id: string, input: ActionInput) => void;
  fixed: Partial<Record<FixedActionId, (input: ActionInput) => void>>;
}

export const padAction = (position: number): `pad_${number}` => `pad_${position}`;

const fixed = new Set<string>(FIXED_ACTIONS);

export const isFixedAction = (id: string): id is FixedActionId => fixed.has(id);

const PAD = /^pad_(\d+)$/;

/** The family and parameter of an id; null for a text that names no action. */
export function parseAction(
  id: string,
):
  | { kind: 'fixed'; id: FixedActionId }
  | { kind: 'pad'; position: number }
  | { kind: 'cue' | 'scene'; id: string }
  | null {
  if (isFixedAction(id)) return { kind: 'fixed', id };
  const pad = PAD.exec(id);
  if (pad) return { kind: 'pad', position: Number(pad[1]) };
  if (id.startsWith('cue_')) return { kind: 'cue', id: id.slice(4) };
  if (id.startsWith('scene_')) return { kind: 'scene', id: id.slice(6) };
  return null;
}

export interface ActionRegistry {
  /** Installs handlers; answers their removal (a handler installed since then stays). */
  handle: (handlers: Partial<ActionHandlers>) => () => void;
  /** Runs an action; answers whether a handler took it. An id no handler owns does nothing. */
  run: (id: string, input: ActionInput) => boolean;
}

export function createActionRegistry(): ActionRegistry {
  const family: Partial<Omit<ActionHandlers, 'fixed'>> = {};
  const single: Partial<Record<FixedActionId, (input: ActionInput) => void>> = {};

  return {
    handle(handlers) {
      const { fixed: singles = {}, ...families } = handlers;
      Object.assign(family, families);
      Object.assign(single, singles);
      return () => {
        for (const [kind, handler] of Object.entries(families))
          if (family[kind as keyof typeof family] === handler) delete family[kind as keyof typeof family];
        for (const [id, handler] of Object.entries(singles))
          if (single[id as FixedActionId] === handler) delete single[id as FixedActionId];
      };
    },
    run(id, input) {
      const action = parseAction(id);
      if (!action) return false;
      if (action.kind === 'fixed') {
        const handler = single[action.id];
        handler?.(input);
        return handler !== undefined;
      }
      if (action.kind === 'pad') {
        const handler = family.pad;
        handler?.(action.position, input);
        return handler !== undefined;
      }
      const handler = family[action.kind];
      handler?.(action.id, input);
      return handler !== undefined;
    },
  };
}

/** The page's registry. */
export const Actions = createActionRegistry();
