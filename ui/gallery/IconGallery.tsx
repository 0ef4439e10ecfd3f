import { Icons } from '../components/Icons';

export function IconGallery() {
  return (
    <section id="icons" className="grid grid-cols-8 gap-2 text-slate-200">
      {Object.entries(Icons).map(([name, Icon]) => (
        <div key={name} data-icon={name} className="surface flex flex-col items-center gap-1 p-2 text-[10px]">
          <Icon size={24} />
          <span className="text-slate-400">{name}</span>
        </div>
      ))}
    </section>
  );
}
