// The Scenes view: the saved scenes as a searchable grid, the header's import and save buttons, and
// scene archives dropped anywhere on the view.
import { useRef, useState, type DragEvent } from 'react';
import { Button } from '../components/Button';
import { Icons } from '../components/Icons';
import { SearchInput } from '../components/SearchInput';
import { Tooltip } from '../components/Tooltip';
import { useScenes } from '../store/scenes';
import { importDroppedArchive, importSceneFromDialog, showImportOutcomes } from './archiveFlows';
import { SceneCard } from './SceneCard';
import { saveNewScene } from './sceneFlows';
import { filterScenes, isSceneArchiveName } from './sceneView';

interface Progress {
  done: number;
  total: number;
}

/**
 * Dropped archives are imported one after another. Archives dropped while others still import join the
 * same run, so the progress line counts all of them and clears once the last one is done; then the
 * archives that were refused are shown together, each with its reason.
 */
function useDropImport() {
  const [progress, setProgress] = useState<Progress>({ done: 0, total: 0 });
  const queue = useRef<Promise<void>>(Promise.resolve());
  const run = useRef({ waiting: 0, results: [] as Awaited<ReturnType<typeof importDroppedArchive>>[] });

  const importFiles = (files: File[]) => {
    if (files.length === 0) return;
    setProgress((p) => ({ ...p, total: p.total + files.length }));
    run.current.waiting += files.length;
    for (const file of files) {
      queue.current = queue.current.then(async () => {
        run.current.results.push(await importDroppedArchive(file));
        setProgress((p) => (p.done + 1 >= p.total ? { done: 0, total: 0 } : { ...p, done: p.done + 1 }));
        if (--run.current.waiting > 0) return;
        const { results } = run.current;
        run.current.results = [];
        showImportOutcomes(results);
      });
    }
  };
  return { progress, importFiles };
}

export function ScenesView() {
  const scenes = useScenes((s) => s.scenes);
  const activeSceneId = useScenes((s) => s.activeSceneId);
  const [search, setSearch] = useState('');
  const { progress, importFiles } = useDropImport();
  const shown = filterScenes(scenes, search);

  const onDragOver = (e: DragEvent) => {
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    importFiles(Array.from(e.dataTransfer.files).filter((file) => isSceneArchiveName(file.name)));
  };

  return (
    <div className="h-full flex flex-col gap-4 p-6 overflow-y-auto" onDragOver={onDragOver} onDrop={onDrop}>
      <div className="flex items-center gap-3">
        <h1 className="text-xl font-bold text-slate-100">Scenes</h1>
        <div className="w-64">
          <SearchInput
            icon={<Icons.Search size={14} />}
            placeholder="Search scenes…"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
        <div className="flex-1" />
        <Tooltip label="Import .halvix scene archive">
          <Button
            variant="secondary"
            size="icon"
            aria-label="Import .halvix scene archive"
            onClick={() => void importSceneFromDialog()}
          >
            <Icons.Download size={16} />
          </Button>
        </Tooltip>
        <Tooltip label="Save all banks as a new scene">
          <Button
            variant="primary"
            size="icon"
            aria-label="Save all banks as a new scene"
            onClick={saveNewScene}
          >
            <Icons.Plus size={16} />
          </Button>
        </Tooltip>
      </div>
      {progress.total > 0 && (
        <div className="flex flex-col gap-1.5" data-import-progress="">
          <span className="text-sm text-slate-300">
            Importing {progress.done} of {progress.total} scenes…
          </span>
          <div className="h-1.5 rounded-full bg-bg-elevated overflow-hidden">
            <div
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={progress.total}
              aria-valuenow={progress.done}
              className="h-full bg-primary transition-[width]"
              style={{ width: `${(progress.done / progress.total) * 100}%` }}
            />
          </div>
        </div>
      )}
      <div className="grid grid-cols-1 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4 gap-4">
        {shown.map((scene, index) => (
          // Ids may repeat (two saves in one millisecond), so the place in the list keeps keys apart.
          <SceneCard key={`${String(scene.id)}-${index}`} scene={scene} active={scene.id === activeSceneId} />
        ))}
      </div>
    </div>
  );
}
