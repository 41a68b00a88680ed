import { afterEach, describe, expect, it, vi } from "vitest";
import { hasShellBridge, invokeCommand, invokeShell, NO_SHELL_BRIDGE } from "./invoke";

afterEach(() => {
  delete window.varkona;
});

describe("invokeCommand", () => {
  it("forwards the name, the argument object and the options to the shell bridge", async () => {
    const invoke = vi.fn().mockResolvedValue({ ok: true });
    window.varkona = { invoke };
    await expect(invokeCommand("health_check", { a: 1 }, { o: 2 })).resolves.toEqual({ ok: true });
    expect(invoke).toHaveBeenCalledWith("health_check", { a: 1 }, { o: 2 });
  });

  it("sends an empty object when no arguments are given", async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    window.varkona = { invoke };
    await invokeCommand("auth_logout");
    expect(invoke).toHaveBeenCalledWith("auth_logout", {}, undefined);
  });

  it("passes a rejection on as the identical string", async () => {
    window.varkona = { invoke: () => Promise.reject("Command nope not found") };
    await expect(invokeCommand("nope")).rejects.toBe("Command nope not found");
  });

  it("rejects every call with a plain text outside the desktop shell", async () => {
    expect(hasShellBridge()).toBe(false);
    await expect(invokeCommand("health_check")).rejects.toBe(NO_SHELL_BRIDGE);
  });

  it("reports the bridge once it is present", () => {
    window.varkona = { invoke: () => Promise.resolve(null) };
    expect(hasShellBridge()).toBe(true);
  });

  it("prefixes shell operations with plugin:", async () => {
    const invoke = vi.fn().mockResolvedValue("5.0.0");
    window.varkona = { invoke };
    await expect(invokeShell("app|version")).resolves.toBe("5.0.0");
    expect(invoke).toHaveBeenCalledWith("plugin:app|version", {}, undefined);
  });
});
