// One scene in the grid: its tile, name, counts and description, and the buttons that act on it.
import type { ReactNode } from 'react';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { Tip, Tooltip } from '../components/Tooltip';
import { classNames } from '../components/utils';
import type { Scene } from '../store/scenes';
import { exportScene } from './archiveFlows';
import { confirmDelete, confirmLoad, confirmOverwrite, openSceneEditor } from './sceneFlows';
import { bankCountText, fieldText, sceneColor, userPadCount } from './sceneView';

function CardAction({
  label,
  onClick,
  children,
}: {
  label: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Tooltip label={label}>
      <Button variant="ghost" size="icon" aria-label={label} onClick={onClick}>
        {children}
      </Button>
    </Tooltip>
  );
}

export function SceneCard({ scene, active }: { scene: Scene; active: boolean }) {
  const color = sceneColor(scene.color);
  const description = fieldText(scene.description);
  return (
    <div
      className={classNames(
        'relative min-w-0 rounded-xl border p-4 flex flex-col gap-3 bg-bg-card transition-colors',
        active ? 'border-primary ring-2 ring-primary/60 bg-primary/10' : 'border-border',
      )}
      data-scene-card=""
      data-active={active ? '' : undefined}
    >
      <div
        className="absolute inset-0 -z-10 rounded-xl opacity-20 blur-2xl pointer-events-none"
        style={{ backgroundColor: color }}
      />
      <div className="flex items-center gap-3 min-w-0">
        <div
          className="w-12 h-12 shrink-0 rounded-lg flex items-center justify-center text-2xl"
          style={{ background: `linear-gradient(135deg, ${color}dd, ${color}50)` }}
          data-scene-icon=""
        >
          {fieldText(scene.icon)}
        </div>
        <div className="flex items-center gap-2 min-w-0 flex-1">
          <h3 className="font-semibold text-slate-100 truncate">{fieldText(scene.name)}</h3>
          {active && (
            <Tip label="Currently Active">
              <span
                role="img"
                aria-label="Currently Active"
                // A steady glow, not a pulse: an animation here would repaint the view for as long as it shows.
                className="w-2 h-2 shrink-0 rounded-full bg-primary shadow-[0_0_6px_hsl(var(--primary))]"
              />
            </Tip>
          )}
        </div>
      </div>
      {/* The whole card's width: four columns beside the sidebar and the queue leave little beside the tile. */}
      <div className="flex items-center gap-1.5 min-w-0 whitespace-nowrap text-[11px] text-slate-500">
        <span className="uppercase tracking-wider truncate">{fieldText(scene.category)}</span>
        <span>•</span>
        <span className="shrink-0">{bankCountText(scene)}</span>
        <span>•</span>
        <span className="shrink-0">{userPadCount(scene)} Pads</span>
      </div>
      {description ? (
        <p className="text-sm text-slate-400 line-clamp-2">{description}</p>
      ) : (
        <p className="text-sm text-slate-400 italic opacity-50">No description provided.</p>
      )}
      {/* The icon buttons move under the main button as one row when the card is too narrow for both. */}
      <div className="flex flex-wrap items-center gap-1 mt-auto">
        <Button
          variant={active ? 'secondary' : 'primary'}
          size="sm"
          className="flex-1 basis-28 whitespace-nowrap"
          onClick={() => confirmLoad(scene)}
        >
          <Icons.Upload size={14} />
          {active ? 'Reload' : 'Load Scene'}
        </Button>
        <div className="flex items-center gap-1 ml-auto">
          <CardAction label="Export (.halvix)" onClick={() => void exportScene(scene)}>
            <Icons.Download size={15} />
          </CardAction>
          <CardAction label="Overwrite with current pads" onClick={() => confirmOverwrite(scene)}>
            <Icons.Save size={15} />
          </CardAction>
          <CardAction label="Edit Scene" onClick={() => openSceneEditor(scene)}>
            <Icons.Settings size={15} />
          </CardAction>
          <CardAction label="Delete Scene" onClick={() => confirmDelete(scene)}>
            <Icons.Trash size={15} />
          </CardAction>
        </div>
      </div>
    </div>
  );
}
