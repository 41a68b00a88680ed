// The front-end platform: the command client, the service modules and the
// root frame. Pages import from here (or from the sub-folders directly).
export * from "./bridge/invoke";
export * from "./bridge/envelope";
export * from "./bridge/command";
export * from "./frame";
export * from "./services";
