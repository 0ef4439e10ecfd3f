// The one registry of what keys and controllers can fire: every action id, and the handler that runs it.
// The page's wiring installs the action table and the pads' key and controller trigger; callers only name
// an id.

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

/** A handler may answer a promise (a start that waits for decoding); its failure is the registry's. */
type Handler<A extends unknown[]> = (...args: A) => void | Promise<void>;

export interface ActionHandlers {
  pad: Handler<[position: number, input: ActionInput]>;
  cue: Handler<[id: string, input: ActionInput]>;
  scene: Handler<[id: string, input: ActionInput]>;
  fixed: Partial<Record<FixedActionId, Handler<[input: ActionInput]>>>;
}

export const padAction = (position: number): `pad_${number}` => `pad_${position}`;

const fixed = new Set<string>(FIXED_ACTIONS);

export const isFixedAction = (id: string): id is FixedActionId => fixed.has(id);

const PAD = /^pad_(\d+)$/;

export type ParsedAction =
  | { kind: 'fixed'; id: FixedActionId }
  | { kind: 'pad'; position: number }
  | { kind: 'cue' | 'scene'; id: string };

/** The family and parameter of an id; null for a text that names no action. */
export function parseAction(id: string): ParsedAction | null {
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
  /**
   * Runs an action; answers whether a handler took it. An id no handler owns does nothing. Never fails
   * towards the caller: a handler's error, thrown or rejected later, is logged and goes no further.
   */
  run: (id: string, input: ActionInput) => boolean;
}

const dropped = (id: string) => (error: unknown) => console.warn(`Action ${id} failed:`, error);

export function createActionRegistry(): ActionRegistry {
  const family: Partial<Omit<ActionHandlers, 'fixed'>> = {};
  const single: ActionHandlers['fixed'] = {};

  function bound(action: ParsedAction, input: ActionInput): (() => void | Promise<void>) | undefined {
    switch (action.kind) {
      case 'fixed': {
        const handler = single[action.id];
        return handler && (() => handler(input));
      }
      case 'pad': {
        const handler = family.pad;
        return handler && (() => handler(action.position, input));
      }
      default: {
        const handler = family[action.kind];
        return handler && (() => handler(action.id, input));
      }
    }
  }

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
      const call = action && bound(action, input);
      if (!call) return false;
      try {
        call()?.catch(dropped(id));
      } catch (error) {
        dropped(id)(error);
      }
      return true;
    },
  };
}

/** The page's registry. */
export const Actions = createActionRegistry();
