import { editorMeter } from './editorMath';

const colour = (i: number) => (i <= 10 ? 'bg-success' : i <= 13 ? 'bg-warning' : 'bg-danger');

/** The preview's stereo meter: two rows of 16 segments, left above right, split by the pad's pan. */
export function EditorMeter({ level, pan }: { level: number; pan: number }) {
  const lit = editorMeter(level, pan);
  const row = (count: number, side: string) => (
    <div className="flex gap-[2px]" data-part={`meter-${side}`} data-lit={count}>
      {Array.from({ length: 16 }, (_, i) => (
        <div
          key={i}
          className={`h-1.5 w-1.5 rounded-[1px] ${colour(i)}`}
          style={{ opacity: i < count ? 1 : 0.15 }}
        />
      ))}
    </div>
  );
  return (
    <div className="flex flex-col gap-[2px]" data-part="editor-meter">
      <div className="flex justify-between text-[8px] font-mono text-mute-500">
        <span>-18</span>
        <span>-6</span>
        <span>0</span>
      </div>
      {row(lit.left, 'left')}
      {row(lit.right, 'right')}
    </div>
  );
}
