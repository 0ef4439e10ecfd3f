export function App() {
  return <h1 id="wordmark">Halvix</h1>;
}
