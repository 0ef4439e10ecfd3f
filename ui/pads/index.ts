// What the pads view builds on: the cell, the editor panel, key learning, the voice readers and the
// waveform data.
export { PadCell, type PadCellProps } from './PadCell';
export { PadEditor, type PadEditorProps } from './PadEditor';
export { PadEditorPanel, type PadEditorPanelProps } from './PadEditorPanel';
export { PadAudioEditor, type PadAudioEditorProps } from './PadAudioEditor';
export { PREVIEW_KEY } from './editorPreview';
export { PadWaveform } from './PadWaveform';
export { usePadPeaks, loadPeaks, cachedPeaks } from './padPeaks';
export { useKeyLearn } from './keyLearn';
export { padTriggerOf, pressPad } from './padActions';
export { useActivePads, voiceKey } from './voices';
export { PAD_COLORS } from './editorText';
export { PadsView } from './PadsView';
