// The pads view test page (ui/e2e-pages/padsview.html): the real view with the dialog host, and the stores,
// the engine and a counting deck stand-in on `globalThis.padsViewLab`.
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { buildUi, launchBrowser, serveDir } from "../harness/browser.mjs";

export { wavBytes } from "./pads-lab.mjs";

const buildPadsViewLab = () => buildUi({ pages: { padsview: "e2e-pages/padsview.html" } });

export const waitForLab = (page) =>
  page.waitForFunction(
    () =>
      "padsViewLab" in globalThis &&
      document.querySelector("[data-pad-position]"),
  );

/** Builds and serves the page with `files` ({name: bytes}) beside it; answers { site, browser, page, remove }. */
export async function openPadsViewLab(files = {}) {
  const dir = await buildPadsViewLab();
  for (const [name, bytes] of Object.entries(files))
    writeFileSync(join(dir, name), bytes);
  const site = await serveDir(dir);
  const browser = await launchBrowser();
  const { page } = browser;
  await page.goto(`${site.url}e2e-pages/padsview.html`);
  await waitForLab(page);
  return {
    site,
    browser,
    page,
    dir,
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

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
