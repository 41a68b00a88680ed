// The typeface of the PDFs the app writes: Inter, regular and bold, as the
// TrueType files of the build. The PDF writer embeds only the glyphs a
// document uses, each mapped back to its character, so that the text copied
// or searched in the file is the text written. Loaded with the first PDF.
import regular from '@expo-google-fonts/inter/400Regular/Inter_400Regular.ttf?inline';
import bold from '@expo-google-fonts/inter/700Bold/Inter_700Bold.ttf?inline';

/** The font files as base64, the form the PDF writer takes them in. */
export interface PdfFontFiles {
  regular: string;
  bold: string;
}

const base64Of = (dataUrl: string) => dataUrl.slice(dataUrl.indexOf(',') + 1);

export const pdfFontFiles: PdfFontFiles = { regular: base64Of(regular), bold: base64Of(bold) };
