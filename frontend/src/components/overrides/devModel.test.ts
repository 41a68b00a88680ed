import { describe, expect, it } from 'vitest';
import { buildTree, clampHeight, format, languageFor, newFilePath, pushHistory, terminalOutput, validate, SAMPLE_PATHS } from './devModel';

describe('developer page helpers', () => {
  it('builds the sample tree with folders first', () => {
    const tree = buildTree(SAMPLE_PATHS, '');
    expect(tree.map((n) => n.name)).toEqual(['templates', 'ui', 'workflows']);
    expect(tree[0].children.map((n) => [n.name, n.isFile])).toEqual([['email', false], ['invoice.hbs', true]]);
    expect(buildTree(SAMPLE_PATHS, ' WELCOME ').map((n) => n.path)).toEqual(['templates']);
  });

  it('checks and formats JSON only', () => {
    expect(validate('a.json', '{"a":1}')).toEqual({ ok: true, message: 'JSON looks valid' });
    expect(validate('A.JSON', '{').ok).toBe(false);
    expect(validate('A.JSON', '{').message).toMatch(/^Invalid JSON: /);
    expect(validate('t.hbs', '{').message).toBe('No validator for this file type yet');
    expect(format('a.json', '{"a":1}').text).toBe('{\n  "a": 1\n}');
    expect(format('a.md', 'x').message).toBe('Formatter is only enabled for JSON for now');
  });

  it('keeps a terminal history of 30 distinct lines, newest first', () => {
    let h: string[] = [];
    for (let i = 0; i < 31; i++) h = pushHistory(h, `cmd ${i}`);
    expect(h).toHaveLength(30);
    expect(h[29]).toBe('cmd 1');
    expect(pushHistory(h, ' cmd 5 ')[0]).toBe('cmd 5');
    expect(pushHistory(h, '   ')).toBe(h);
  });

  it('reads paths, heights and terminal replies', () => {
    expect([languageFor('x.TSX'), languageFor('a.hbs'), languageFor('n.txt')]).toEqual(['typescript', 'handlebars', 'plain']);
    expect(newFilePath('  //ui/x.json ')).toBe('ui/x.json');
    expect([clampHeight(1000), clampHeight(0)]).toEqual([420, 140]);
    expect(terminalOutput({ success: false, error: 'Shell commands are disabled in desktop app' })).toBe('Shell commands are disabled in desktop app');
    expect(terminalOutput({ success: true, data: { stdout: '', stderr: '', code: 2 } })).toBe('(exit 2)');
  });
});
