// The product name in two tones, as the splash, the title bar and the welcome overlay show it.
export function Wordmark({ className, accent }: { className: string; accent: string }) {
  return (
    <span className={className}>
      Hal<span className={accent}>vix</span>
    </span>
  );
}
