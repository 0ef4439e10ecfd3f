// The form behind "Edit Scene": name, description, icon and colour, held until saved.
import { useState } from 'react';
import { Button } from '../components/Button';
import { classNames } from '../components/utils';
import type { Scene } from '../store/scenes';
import { fieldText, SCENE_COLORS, SCENE_ICONS, sceneColor } from './sceneView';
import { Tip } from '../components/Tooltip';

export interface SceneEdits {
  name: string;
  description: string;
  icon: string;
  color: string;
}

export interface SceneEditorProps {
  scene: Partial<Scene>;
  onSave: (edits: SceneEdits) => void;
  onCancel: () => void;
}

const field =
  'w-full bg-bg-surface border border-border rounded-md px-3 py-1.5 text-sm text-slate-100 placeholder:text-slate-500 focus:outline-none focus:ring-2 focus:ring-primary/50';
const caption = 'text-xs font-semibold text-slate-400';

export function SceneEditor({ scene, onSave, onCancel }: SceneEditorProps) {
  const [name, setName] = useState(() => fieldText(scene.name));
  const [description, setDescription] = useState(() => fieldText(scene.description));
  const [icon, setIcon] = useState(() => fieldText(scene.icon));
  const [color, setColor] = useState(() => sceneColor(scene.color));

  return (
    <div className="flex flex-col gap-4 w-full max-w-[420px]" data-scene-editor="">
      <label className="flex flex-col gap-1.5">
        <span className={caption}>Name</span>
        <input
          type="text"
          className={field}
          value={name}
          placeholder="E.g. Main Set, Intermission..."
          onChange={(e) => setName(e.target.value)}
        />
      </label>
      <label className="flex flex-col gap-1.5">
        <span className={caption}>Description</span>
        <input
          type="text"
          className={field}
          value={description}
          placeholder="What is this scene for?"
          onChange={(e) => setDescription(e.target.value)}
        />
      </label>
      <div className="h-px bg-border" />
      <div className="flex flex-col gap-2">
        <div className="flex items-center justify-between">
          <span className={caption}>Icon</span>
          <span className="text-lg" data-current-icon="">
            {icon}
          </span>
        </div>
        <div className="grid grid-cols-8 gap-1.5">
          {SCENE_ICONS.map((choice) => (
            <button
              key={choice}
              type="button"
              aria-pressed={choice === icon}
              className={classNames(
                'h-9 rounded-md text-lg flex items-center justify-center transition-transform',
                choice === icon
                  ? 'bg-primary/20 ring-1 ring-primary scale-110'
                  : 'bg-bg-surface hover:bg-bg-elevated',
              )}
              onClick={() => setIcon(choice)}
            >
              {choice}
            </button>
          ))}
        </div>
      </div>
      <div className="flex flex-col gap-2">
        <div className="flex items-center justify-between">
          <span className={caption}>Theme Color</span>
          <span
            className="w-3 h-3 rounded-full"
            data-current-color={color}
            style={{ backgroundColor: color }}
          />
        </div>
        <div className="flex items-center gap-2">
          {SCENE_COLORS.map((swatch) => (
            <button
              key={swatch}
              type="button"
              aria-label={swatch}
              aria-pressed={swatch.toLowerCase() === color.toLowerCase()}
              className={classNames(
                'w-6 h-6 rounded-full transition-transform',
                swatch.toLowerCase() === color.toLowerCase() && 'ring-2 ring-white scale-110',
              )}
              style={{ backgroundColor: swatch }}
              onClick={() => setColor(swatch)}
            />
          ))}
          <div className="w-px h-5 bg-border mx-1" />
          <Tip label="Custom Color">
            <input
              type="color"
              aria-label="Custom Color"
              className="w-7 h-7 bg-transparent border-0 p-0 cursor-pointer"
              value={color}
              onChange={(e) => setColor(e.target.value)}
            />
          </Tip>
        </div>
      </div>
      <div className="flex justify-end gap-2 pt-2">
        <Button variant="secondary" onClick={onCancel}>
          Cancel
        </Button>
        <Button variant="primary" onClick={() => onSave({ name, description, icon, color })}>
          Save Scene
        </Button>
      </div>
    </div>
  );
}
