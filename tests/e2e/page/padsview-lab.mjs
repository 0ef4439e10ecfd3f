// The pads view test page (ui/e2e-pages/padsview.html): the real view with the dialog host, and the stores,
// the engine and a counting deck stand-in on `globalThis.padsViewLab`.
import { openLab } from "./pads-lab.mjs";

export { wavBytes } from "./pads-lab.mjs";

export const waitForLab = (page) =>
  page.waitForFunction(
    () =>
      "padsViewLab" in globalThis &&
      document.querySelector("[data-pad-position]"),
  );

export const openPadsViewLab = (files = {}) => openLab("padsview", files, waitForLab);

/** Drops files fetched from the page's folder ([[served name, dropped name]]) on the element at `selector`. */
export function dropFiles(page, selector, files) {
  return page.evaluate(
    async ({ selector, files }) => {
      const dt = new DataTransfer();
      for (const [served, name] of files) {
        const bytes = await (await fetch(`../${served}`)).arrayBuffer();
        dt.items.add(new File([bytes], name, { type: "audio/wav" }));
      }
      const target = document.querySelector(selector);
      for (const type of ["dragover", "drop"])
        target.dispatchEvent(
          new DragEvent(type, {
            dataTransfer: dt,
            bubbles: true,
            cancelable: true,
          }),
        );
    },
    { selector, files },
  );
}
