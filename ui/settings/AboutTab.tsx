// The About tab: the program's identity and the update check land here.
export function AboutTab() {
  return (
    <div className="p-6 text-sm text-slate-500" data-placeholder="AboutTab">
      About
    </div>
  );
}
