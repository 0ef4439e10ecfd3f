// The deck's drawings for the transport panel.
export { GeneratedCover } from './GeneratedCover';
export { MasterLevelMeter } from './MasterLevelMeter';
export { OverviewWaveform } from './OverviewWaveform';
export { ZoomedWaveform } from './ZoomedWaveform';
export { deckMoved } from './liveDeck';
export { loadWaveformBuffer } from './trackBuffer';
