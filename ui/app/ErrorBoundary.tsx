// Error boundaries: a part of the interface that throws while it draws shows what failed and a way back,
// in its own place, while the rest of the window (the title bar, the exit question) keeps working.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { Button } from '../components/Button';
import { errorText } from '../components/utils';

interface GuardProps {
  /** What the guarded part is called in the message: "Scenes view", "queue panel". */
  name: string;
  /** The drawing in place of the part; the default states the failure with a Try Again. */
  fallback?: (failure: { name: string; error: unknown; retry: () => void }) => ReactNode;
  children: ReactNode;
}

interface GuardState {
  failed: boolean;
  error: unknown;
}

export class Guard extends Component<GuardProps, GuardState> {
  override state: GuardState = { failed: false, error: undefined };

  static getDerivedStateFromError(error: unknown): GuardState {
    return { failed: true, error };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`The ${this.props.name} failed:`, error, info.componentStack);
  }

  private readonly retry = () => this.setState({ failed: false, error: undefined });

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const failure = { name: this.props.name, error: this.state.error, retry: this.retry };
    return this.props.fallback ? this.props.fallback(failure) : <Failure {...failure} />;
  }
}

export function Failure({
  name,
  error,
  retry,
  children,
}: {
  name: string;
  error: unknown;
  retry: () => void;
  /** Further ways back, after Try Again. */
  children?: ReactNode;
}) {
  return (
    <div role="alert" data-failure={name} className="flex flex-col items-start gap-3 p-6">
      <h2 className="text-base font-semibold text-slate-100">{`The ${name} failed`}</h2>
      <p className="max-w-prose break-words font-mono text-xs text-slate-400">{errorText(error)}</p>
      <div className="flex gap-2">
        <Button size="sm" variant="primary" onClick={retry}>
          Try Again
        </Button>
        {children}
      </div>
    </div>
  );
}
