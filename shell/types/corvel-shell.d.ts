// The page-facing contract of the Corvel Dirore desktop shell: what every
// document shown by the shell finds before its own scripts run.

/** Commands are addressed as "plugin:" + module + "|" + command. */
type CorvelCommandKey = `plugin:${string}|${string}` | string;

/** Any value JSON can carry. */
type CorvelJson = null | boolean | number | string | CorvelJson[] | { [key: string]: CorvelJson };

interface CorvelShell {
  /** Always true: the page runs inside the shell. */
  readonly inShell: true;
  /** The label of the window that holds the web view ("main"). */
  readonly windowLabel: string;
  /** The label of the web view itself ("main"). */
  readonly webviewLabel: string;
  /**
   * Asks the shell to run a command. Resolves with the command's answer;
   * rejects with the refusal or failure as a plain string, such as
   * "Command plugin:window|set_title not allowed by ACL" or
   * "Command new not found".
   */
  invoke<T extends CorvelJson = CorvelJson>(key: CorvelCommandKey, args?: CorvelJson): Promise<T>;
}

interface CorvelIpc {
  /**
   * Sends one message to the shell. A message that is a bridge request
   * ({"id", "key", "args"}) is answered to the invoke registry; anything
   * else is refused and dropped.
   */
  postMessage(message: string): void;
}

/** The device identity record, keys in this order. */
interface CorvelDevice {
  platform: string;
  installId: string;
  fingerprint: string;
  model: string;
  manufacturer: string;
  brand: string;
  device: string;
  osVersion: string;
  appVersion: string;
  packageName: string;
}

/** Answer shapes of the built-in modules (logical pixels). */
interface CorvelSize {
  width: number;
  height: number;
}
interface CorvelPosition {
  x: number;
  y: number;
}
interface CorvelMonitor {
  name: string | null;
  position: CorvelPosition;
  size: CorvelSize;
  workArea: { position: CorvelPosition; size: CorvelSize };
  scaleFactor: number;
}
interface CorvelWebviewInfo {
  label: string;
  windowLabel: string;
}

interface Window {
  /** Frozen; present in every document the shell shows, frames included. */
  readonly ipc: CorvelIpc;
  /** Frozen; present in every document the shell shows, frames included. */
  readonly __CORVEL_SHELL__: CorvelShell;
  /** Set by the shell's device script at start and twice per navigation. */
  __CORVEL_DEVICE__?: CorvelDevice;
}

interface WindowEventMap {
  /** Dispatched on window each time the device script runs. */
  "corvel-device-ready": CustomEvent<CorvelDevice>;
}

// ---- Menu module ("plugin:menu|<command>") ----

type CorvelMenuKind = "menu" | "submenu" | "normal" | "check" | "icon" | "separator" | "predefined";
/** What a predefined item does when clicked; the shell carries it out. */
type CorvelMenuAction =
  | "undo" | "redo" | "cut" | "copy" | "paste" | "select_all"
  | "minimize" | "maximize" | "fullscreen" | "close_window" | "quit";
/** An image's rid (image module), or straight RGBA pixels as base64 text or bytes. */
type CorvelMenuIcon = number | { rgba: string | number[]; width: number; height: number };

/**
 * A menu or item to make. Texts mark their mnemonic with "&" ("&&" is a
 * literal "&"), hold no control characters and at most 1024 bytes.
 * Accelerators look like "CmdOrCtrl+Shift+S"; keys other than F1-F24 need
 * Ctrl, Alt or Super. Fields that do not belong to the kind are refused.
 */
type CorvelMenuDescription =
  | { kind: "menu"; id?: string; items?: CorvelMenuItems }
  | { kind: "submenu"; id?: string; text: string; enabled?: boolean; items?: CorvelMenuItems }
  | { kind: "normal"; id?: string; text: string; enabled?: boolean; accelerator?: string | null }
  | { kind: "check"; id?: string; text: string; enabled?: boolean; checked?: boolean; accelerator?: string | null }
  | { kind: "icon"; id?: string; text: string; enabled?: boolean; accelerator?: string | null; icon?: CorvelMenuIcon | null }
  | { kind: "separator"; id?: string }
  | { kind: "predefined"; id?: string; action: CorvelMenuAction; text?: string; enabled?: boolean };
/** An item description, or the rid of an item the page made that is in no menu; one or several. */
type CorvelMenuItem = number | Exclude<CorvelMenuDescription, { kind: "menu" }>;
type CorvelMenuItems = CorvelMenuItem | CorvelMenuItem[];

interface CorvelMenuSummary {
  rid: number;
  id: string;
  kind: CorvelMenuKind;
}

/**
 * Arguments and answers of the menu commands (positions count from 0; a
 * bad argument rejects with a text naming the field). "window", where it
 * is taken, may only be the page's own window label.
 */
interface CorvelMenuCommands {
  "plugin:menu|new": { args: CorvelMenuDescription; answer: { rid: number; id: string } };
  "plugin:menu|create_default": { args: {}; answer: { rid: number; id: string } };
  "plugin:menu|append": { args: { rid: number; items: CorvelMenuItems }; answer: null };
  "plugin:menu|prepend": { args: { rid: number; items: CorvelMenuItems }; answer: null };
  "plugin:menu|insert": { args: { rid: number; items: CorvelMenuItems; position: number }; answer: null };
  "plugin:menu|remove": { args: { rid: number; item: number }; answer: null };
  "plugin:menu|remove_at": { args: { rid: number; position: number }; answer: CorvelMenuSummary };
  "plugin:menu|items": { args: { rid: number }; answer: CorvelMenuSummary[] };
  "plugin:menu|get": { args: { rid: number; id: string }; answer: CorvelMenuSummary | null };
  /** At a point of the web view (logical pixels), or at the pointer. */
  "plugin:menu|popup": { args: { rid: number; at?: CorvelPosition | null; window?: string }; answer: null };
  /** rid null takes the menu bar away. */
  "plugin:menu|set_as_window_menu": { args: { rid: number | null; window?: string }; answer: null };
  "plugin:menu|text": { args: { rid: number }; answer: string };
  "plugin:menu|set_text": { args: { rid: number; text: string }; answer: null };
  "plugin:menu|is_enabled": { args: { rid: number }; answer: boolean };
  "plugin:menu|set_enabled": { args: { rid: number; enabled: boolean }; answer: null };
  "plugin:menu|is_checked": { args: { rid: number }; answer: boolean };
  "plugin:menu|set_checked": { args: { rid: number; checked: boolean }; answer: null };
  "plugin:menu|set_accelerator": { args: { rid: number; accelerator: string | null }; answer: null };
  "plugin:menu|set_icon": { args: { rid: number; icon: CorvelMenuIcon | null }; answer: null };
  /** Reject with "<command> is not supported on this platform". */
  "plugin:menu|set_as_app_menu": { args: unknown; answer: never };
  "plugin:menu|set_as_help_menu_for_nsapp": { args: unknown; answer: never };
  "plugin:menu|set_as_windows_menu_for_nsapp": { args: unknown; answer: never };
}

/** Payload of the shell's event "corvel:menu-item-clicked", sent to the page that made the menu. */
interface CorvelMenuClick {
  id: string;
  rid: number;
  window: string;
  /** A check item's new state. */
  checked?: boolean;
  /** A predefined item's action, which the shell has carried out. */
  action?: CorvelMenuAction;
}
