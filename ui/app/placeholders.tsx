// Stand-ins for the parts of later subsystems, with the shapes the application root relies on; each is
// replaced by the real one when its subsystem lands.
import { DeckDisplay } from '../deck/DeckDisplay';

/** Until the transport panel lands: the deck's drawings for the track on the deck. */
export const TransportPanel = DeckDisplay;
