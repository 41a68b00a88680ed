// Reading the PDF files the app saves, with poppler's command-line tools and
// zbar's barcode reader: the text, the pages drawn as grey pixels, and the QR
// codes found on them.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { artifactsDir } from "./harness.mjs";

/** The text of every page. */
export function pdfText(file) {
  return execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
}

/** The number of pages. */
export function pdfPages(file) {
  return Number(/^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))[1]);
}

/** Reads a binary PGM (P5) file into its size and its 8-bit pixels. */
function readPgm(file) {
  const bytes = readFileSync(file);
  const head = bytes.subarray(0, 64).toString("latin1");
  const m = /^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(head);
  if (!m) throw new Error(`not a PGM file: ${file}`);
  return { width: Number(m[1]), height: Number(m[2]), pixels: bytes.subarray(m[0].length) };
}

/** Each page drawn at `dpi` in grey: { width, height, pixels } (one byte a pixel). */
export function pdfGreyPages(file, dpi = 150) {
  const dir = mkdtempSync(join(tmpdir(), "vk-pdf-"));
  try {
    execFileSync("pdftoppm", ["-r", String(dpi), "-gray", file, join(dir, "page")]);
    return readdirSync(dir).sort().map((name) => ({ ...readPgm(join(dir, name)), file: join(dir, name), codes: qrCodes(join(dir, name)) }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function qrCodes(image) {
  try {
    return execFileSync("zbarimg", ["--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", image], { encoding: "utf8" })
      .split("\n").filter(Boolean);
  } catch (e) {
    if (e.status === 4) return []; // no code found
    throw e;
  }
}

/** The share of dark pixels (below half grey, or below `below`) of a page, or of a box { x, y, width, height } on it. */
export function darkShare(page, box = { x: 0, y: 0, width: page.width, height: page.height }, below = 128) {
  let dark = 0;
  let all = 0;
  for (let y = Math.max(0, Math.floor(box.y)); y < Math.min(page.height, box.y + box.height); y++) {
    for (let x = Math.max(0, Math.floor(box.x)); x < Math.min(page.width, box.x + box.width); x++) {
      all++;
      if (page.pixels[y * page.width + x] < below) dark++;
    }
  }
  return all ? dark / all : 0;
}

/** Each page drawn at `dpi`: its share of dark pixels and the texts of the QR codes zbar finds on it. */
export function pdfPictures(file, dpi = 150) {
  return pdfGreyPages(file, dpi).map((p) => ({ width: p.width, height: p.height, dark: darkShare(p), codes: p.codes }));
}

/** Saves the first page drawn as a PNG among the journey's screenshots, to be looked at. */
export function savePdfPicture(file, name, dpi = 60) {
  mkdirSync(artifactsDir, { recursive: true });
  execFileSync("pdftoppm", ["-r", String(dpi), "-png", "-singlefile", file, join(artifactsDir, name)]);
}
