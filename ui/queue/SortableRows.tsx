// A vertical list that sorts by pointer drag and draws only the rows in view (and a few beyond).
import {
  closestCenter,
  DndContext,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { SortableContext, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { defaultRangeExtractor, useVirtualizer, type Range } from '@tanstack/react-virtual';
import { useCallback, useRef, type ReactNode } from 'react';

const ROW_HEIGHT = 48;

export interface SortableRowsProps {
  ids: string[];
  row(index: number): ReactNode;
  /** A row released over another one. */
  onMove(activeId: string, overId: string): void;
}

export function SortableRows({ ids, row, onMove }: SortableRowsProps) {
  const scroller = useRef<HTMLDivElement>(null);
  // Read by the range below, not state: starting a drag must not draw the list again.
  const dragged = useRef(-1);
  // A press that became a drag must not also count as a click on the row it ends over.
  const dragEnded = useRef(false);
  // A press that moves less than 4 px stays a click, which plays the row.
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 4 } }));
  // The dragged row stays drawn when it scrolls out of view, or the drag would lose it.
  const rangeExtractor = useCallback((range: Range) => {
    const shown = defaultRangeExtractor(range);
    const at = dragged.current;
    return at < 0 || shown.includes(at) ? shown : [...shown, at].sort((a, b) => a - b);
  }, []);
  // The virtualiser's functions change as it measures; this component is not memoised, as it must not be.
  // eslint-disable-next-line react-hooks/incompatible-library
  const rows = useVirtualizer({
    count: ids.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 8,
    rangeExtractor,
  });

  const onDragStart = ({ active }: DragStartEvent) => (dragged.current = ids.indexOf(String(active.id)));
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    dragged.current = -1;
    dragEnded.current = true;
    requestAnimationFrame(() => (dragEnded.current = false));
    if (over && over.id !== active.id) onMove(String(active.id), String(over.id));
  };

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={() => (dragged.current = -1)}
    >
      <SortableContext items={ids} strategy={verticalListSortingStrategy}>
        <div
          ref={scroller}
          className="h-full overflow-y-auto px-1 py-1"
          data-rows-scroller=""
          onClickCapture={(e) => {
            if (dragEnded.current) e.stopPropagation();
          }}
        >
          <div style={{ height: rows.getTotalSize(), position: 'relative' }}>
            {rows.getVirtualItems().map((item) => (
              <div
                key={ids[item.index]}
                style={{ position: 'absolute', top: item.start, left: 0, right: 0, height: ROW_HEIGHT }}
              >
                {row(item.index)}
              </div>
            ))}
          </div>
        </div>
      </SortableContext>
    </DndContext>
  );
}
