import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { PadCell, type PadCellProps } from './PadCell';

/** A grid cell as a sortable item "pad-<id>", dragged only by the cell's handle. */
export function SortablePad(props: Omit<PadCellProps, 'dragHandleProps'>) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({
    id: `pad-${props.padId}`,
  });
  return (
    <div
      ref={setNodeRef}
      data-sortable-pad={props.padId}
      style={{
        transform: CSS.Transform.toString(transform),
        transition,
        opacity: isDragging ? 0.55 : 1,
        zIndex: isDragging ? 10 : undefined,
      }}
    >
      <PadCell {...props} dragHandleProps={{ ...attributes, ...listeners }} />
    </div>
  );
}
