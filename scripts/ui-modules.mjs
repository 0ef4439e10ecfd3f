#!/usr/bin/env node
// Checks the interface's module graph: no import circle in ui/ (type imports count: a circle of types is
// still two modules that cannot be read apart), no module outside the wiring and the audio folder that
// imports the live deck or mixer as a value, and no two files of the repository whose paths differ only by
// case (they clash on a case-insensitive file system). Prints what it finds; exits 1 on any finding.
// Usage: node scripts/ui-modules.mjs [--tests] (tests and test pages are left out unless asked for)
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const ui = join(root, "ui");
const ts = createRequire(join(ui, "package.json"))("typescript");
const withTests = process.argv.includes("--tests");

const LIVE = {
  "audio/musicPlayer": ["musicPlayer", "preloadTrackBuffer"],
  "audio/engine": ["AudioEngine"],
};
const LIVE_ALLOWED = (file) =>
  file.startsWith("audio/") || file === "app/wiring.ts";
const isTest = (file) =>
  /\.test\.tsx?$/.test(file) || /^(testing|e2e-pages)\//.test(file);

const tracked = execFileSync("git", ["ls-files", "-z"], {
  cwd: root,
  encoding: "utf8",
})
  .split("\0")
  .filter(Boolean);
const sources = tracked
  .filter(
    (p) => p.startsWith("ui/") && /\.tsx?$/.test(p) && !p.endsWith(".d.ts"),
  )
  .map((p) => p.slice(3))
  .filter((p) => withTests || !isTest(p));
const known = new Set(sources);

function resolveImport(from, spec) {
  if (!spec.startsWith(".")) return null;
  const base = relative(ui, resolve(ui, dirname(from), spec));
  for (const candidate of [
    base,
    `${base}.ts`,
    `${base}.tsx`,
    `${base}/index.ts`,
    `${base}/index.tsx`,
  ])
    if (
      known.has(candidate) ||
      (candidate !== base && existsSync(join(ui, candidate)))
    )
      return candidate;
  return null;
}

/** Every relative import and re-export of a file, with the names it takes as values. */
function importsOf(file) {
  const text = readFileSync(join(ui, file), "utf8");
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true);
  const found = [];
  const visit = (node) => {
    if (
      (ts.isImportDeclaration(node) || ts.isExportDeclaration(node)) &&
      node.moduleSpecifier
    ) {
      const spec = node.moduleSpecifier.text;
      const values = [];
      if (
        ts.isImportDeclaration(node) &&
        node.importClause &&
        !node.importClause.isTypeOnly
      ) {
        const { name, namedBindings } = node.importClause;
        if (name) values.push("default");
        if (namedBindings && ts.isNamespaceImport(namedBindings))
          values.push("*");
        if (namedBindings && ts.isNamedImports(namedBindings))
          for (const e of namedBindings.elements)
            if (!e.isTypeOnly) values.push((e.propertyName ?? e.name).text);
      }
      if (ts.isExportDeclaration(node) && !node.isTypeOnly) {
        if (!node.exportClause) values.push("*");
        else if (ts.isNamedExports(node.exportClause))
          for (const e of node.exportClause.elements)
            if (!e.isTypeOnly) values.push((e.propertyName ?? e.name).text);
      }
      found.push({ spec, values });
    } else if (
      ts.isCallExpression(node) &&
      node.expression.kind === ts.SyntaxKind.ImportKeyword &&
      node.arguments[0] &&
      ts.isStringLiteral(node.arguments[0])
    ) {
      found.push({ spec: node.arguments[0].text, values: ["*"] });
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

const graph = new Map();
const liveImports = [];
for (const file of sources) {
  const edges = new Set();
  for (const { spec, values } of importsOf(file)) {
    const target = resolveImport(file, spec);
    if (!target) continue;
    if (known.has(target)) edges.add(target);
    const live = LIVE[target.replace(/(\/index)?\.tsx?$/, "")];
    const taken = values.filter((v) => v === "*" || live?.includes(v));
    if (live && taken.length > 0 && !LIVE_ALLOWED(file))
      liveImports.push(`${file}: ${taken.join(", ")}`);
  }
  graph.set(file, edges);
}

// Tarjan's strongly connected components: each one of more than one module (or a module importing
// itself) is a circle.
const circles = [];
{
  let index = 0;
  const order = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const connect = (v) => {
    order.set(v, index);
    low.set(v, index++);
    stack.push(v);
    onStack.add(v);
    for (const w of graph.get(v)) {
      if (!order.has(w)) {
        connect(w);
        low.set(v, Math.min(low.get(v), low.get(w)));
      } else if (onStack.has(w)) low.set(v, Math.min(low.get(v), order.get(w)));
    }
    if (low.get(v) !== order.get(v)) return;
    const group = [];
    let w;
    do {
      w = stack.pop();
      onStack.delete(w);
      group.push(w);
    } while (w !== v);
    if (group.length > 1 || graph.get(v).has(v)) circles.push(group.sort());
  };
  for (const v of graph.keys()) if (!order.has(v)) connect(v);
}

const byCase = new Map();
for (const path of tracked) {
  const key = path.toLowerCase();
  byCase.set(key, [...(byCase.get(key) ?? []), path]);
}
const caseClashes = [...byCase.values()].filter((paths) => paths.length > 1);

const report = (title, lines) => {
  console.log(`${title}: ${lines.length === 0 ? "none" : lines.length}`);
  for (const line of lines) console.log(`  ${line}`);
};
console.log(
  `${sources.length} modules of ui/${withTests ? ", tests included" : ""}`,
);
report(
  "import circles",
  circles.map((c) => c.join(" <-> ")),
);
report(
  "live deck or mixer imported as a value outside app/wiring.ts and audio/",
  liveImports,
);
report(
  "paths differing only by case",
  caseClashes.map((paths) => paths.join(" / ")),
);
process.exit(
  circles.length + liveImports.length + caseClashes.length > 0 ? 1 : 0,
);
