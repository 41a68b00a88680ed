// A CodeMirror editor bound to one text: dark theme, line wrapping and the
// language of its path.

import { useEffect, useRef } from 'react';
import Box from '@mui/material/Box';
import { EditorView, basicSetup } from 'codemirror';
import { Compartment, EditorState, type Extension } from '@codemirror/state';
import { css } from '@codemirror/lang-css';
import { html } from '@codemirror/lang-html';
import { javascript } from '@codemirror/lang-javascript';
import { json } from '@codemirror/lang-json';
import { markdown } from '@codemirror/lang-markdown';
import { oneDark } from '@codemirror/theme-one-dark';
import { languageFor } from './devModel';

function languageExtension(path: string): Extension {
  switch (languageFor(path)) {
    case 'json': return json();
    case 'typescript': return javascript({ typescript: true, jsx: path.toLowerCase().endsWith('x') });
    case 'javascript': return javascript({ jsx: path.toLowerCase().endsWith('x') });
    case 'markdown': return markdown();
    case 'handlebars': case 'html': return html();
    case 'css': return css();
    default: return [];
  }
}

export function CodeEditor({ path, value, onChange, height }: { path: string; value: string; onChange: (v: string) => void; height: string }) {
  const host = useRef<HTMLDivElement | null>(null);
  const view = useRef<EditorView | null>(null);
  const lang = useRef(new Compartment());
  const change = useRef(onChange);
  change.current = onChange;

  useEffect(() => {
    if (!host.current) return;
    const v = new EditorView({
      parent: host.current,
      state: EditorState.create({
        doc: value,
        extensions: [
          basicSetup, oneDark, EditorView.lineWrapping, lang.current.of(languageExtension(path)),
          EditorView.theme({ '&': { fontSize: '14px', height: '100%' }, '.cm-scroller': { overflow: 'auto', scrollBehavior: 'smooth' } }),
          EditorView.updateListener.of((u) => { if (u.docChanged) change.current(u.state.doc.toString()); }),
        ],
      }),
    });
    view.current = v;
    return () => { v.destroy(); view.current = null; };
    // The editor is made once; path and value changes are applied below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    view.current?.dispatch({ effects: lang.current.reconfigure(languageExtension(path)) });
  }, [path]);

  useEffect(() => {
    const v = view.current;
    if (v && v.state.doc.toString() !== value) v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: value } });
  }, [value]);

  return <Box ref={host} data-testid="code-editor" sx={{ height, minHeight: 200, bgcolor: '#1e1e1e', '& .cm-editor': { height: '100%' } }} />;
}
