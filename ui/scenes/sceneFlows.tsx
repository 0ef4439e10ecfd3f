// What the scene cards and the header do: saving the pads as a scene, and the confirmations before a
// scene is overwritten, edited, deleted or loaded into the pads.
import { useDialog } from '../app/Dialog';
import { Button, type ButtonVariant } from '../components/Button';
import { usePads } from '../store/pads';
import { useScenes, type Scene } from '../store/scenes';
import { SceneEditor } from './SceneEditor';
import { newSceneFromPads, snapshotPads } from '../store/sceneSnapshot';
import { fieldText, hasBanks, sceneDialogText } from './sceneView';

const closeDialog = () => useDialog.getState().close();

function ConfirmButtons({
  label,
  variant,
  onConfirm,
}: {
  label: string;
  variant: ButtonVariant;
  onConfirm: () => void;
}) {
  return (
    <div className="flex justify-end gap-2">
      <Button variant="secondary" onClick={closeDialog}>
        Cancel
      </Button>
      <Button
        variant={variant}
        onClick={() => {
          onConfirm();
          closeDialog();
        }}
      >
        {label}
      </Button>
    </div>
  );
}

/** Saves every bank as a new scene, added last and not made active. */
export function saveNewScene(): void {
  useScenes.getState().createScene(newSceneFromPads(usePads.getState()));
}

export function confirmOverwrite(scene: Scene): void {
  useDialog.getState().show({
    title: sceneDialogText.updateTitle(scene),
    description: sceneDialogText.updateDescription(usePads.getState().banks.length),
    content: (
      <ConfirmButtons
        label="Update"
        variant="primary"
        // The pads as they are when the operator confirms, not when the dialog opened.
        onConfirm={() => useScenes.getState().updateScene(scene.id, snapshotPads(usePads.getState()))}
      />
    ),
  });
}

export function openSceneEditor(scene: Scene): void {
  useDialog.getState().show({
    title: sceneDialogText.editTitle(scene),
    content: (
      <SceneEditor
        scene={scene}
        onSave={(edits) => {
          useScenes.getState().updateScene(scene.id, edits);
          closeDialog();
        }}
        onCancel={closeDialog}
      />
    ),
  });
}

export function confirmDelete(scene: Scene): void {
  useDialog.getState().show({
    title: sceneDialogText.deleteTitle(scene),
    content: (
      <ConfirmButtons
        label="Delete"
        variant="danger"
        onConfirm={() => useScenes.getState().deleteScene(scene.id)}
      />
    ),
  });
}

/**
 * Puts the scene into the pads: all its banks when it has banks, else its pads into the given bank.
 * A damaged scene with neither loads nothing and is not marked as loaded.
 */
export function loadSceneIntoPads(scene: Scene, bankIndex: number): boolean {
  const pads = usePads.getState();
  const name = fieldText(scene.name);
  if (hasBanks(scene)) pads.loadSceneBanks(scene.banks, name, scene.bankMeta);
  else if (Array.isArray(scene.pads)) pads.loadScene(bankIndex, scene.pads, name);
  else return false;
  useScenes.getState().setActiveScene(scene.id);
  return true;
}

export function confirmLoad(scene: Scene): void {
  // The bank to replace is the one active now, whatever happens while the dialog is open.
  const bankIndex = usePads.getState().activeBank;
  useDialog.getState().show({
    title: sceneDialogText.loadTitle(scene),
    description: sceneDialogText.loadDescription(scene, bankIndex),
    content: (
      <ConfirmButtons label="Load" variant="primary" onConfirm={() => loadSceneIntoPads(scene, bankIndex)} />
    ),
  });
}
