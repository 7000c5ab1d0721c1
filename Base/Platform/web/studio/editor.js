// The studio's script editor: CodeMirror 6 with the show script's colours,
// line numbers, undo and a mark at a fault's line. scripts/web bundles it
// with studio.js and the CodeMirror packages (pinned in package.json beside
// it) into the site's studio.js with esbuild.
import { EditorState, Transaction } from '@codemirror/state';
import { EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter,
         drawSelection } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { StreamLanguage, syntaxHighlighting, HighlightStyle } from '@codemirror/language';
import { setDiagnostics, lintGutter } from '@codemirror/lint';
import { tags } from '@lezer/highlight';

// The script's words, line by line as the loader reads them: "//" comments,
// "[...]" section headers, the event's type word (TIME), and in a command
// line its code (the first number), the instance id, parameter names
// ("Color:") and values.
const scriptLanguage = StreamLanguage.define({
  startState: () => ({ word: 0 }),
  token(stream, state) {
    if (stream.sol()) state.word = 0;
    if (stream.eatSpace()) return null;
    if (stream.match('//')) {
      stream.skipToEnd();
      return 'comment';
    }
    if (state.word === 0 && stream.peek() === '[') {
      stream.match(/^[^\/]*/);
      return 'heading';
    }
    if (state.word === 0 && stream.match(/^(TIME|FRAME|KEY|MUSIC)(?=\s*(\/\/|$))/)) return 'keyword';
    const word = state.word++;
    if (stream.match(/^[-+]?(0x[0-9a-fA-F]+|[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?)/)) {
      return word === 0 ? 'operator' : word === 1 ? 'number' : 'number';
    }
    if (stream.match(/^[A-Za-z_][\w]*:/)) return 'propertyName';
    stream.match(/^[^\s\/]+/) || stream.next();
    return word === 1 ? 'typeName' : 'string';
  },
  tokenTable: { heading: tags.heading, operator: tags.operatorKeyword },
});

const scriptColours = HighlightStyle.define([
  { tag: tags.comment, color: '#7a8a7a', fontStyle: 'italic' },
  { tag: tags.heading, color: '#c678dd', fontWeight: 'bold' },
  { tag: tags.keyword, color: '#e5a00d', fontWeight: 'bold' },
  { tag: tags.operatorKeyword, color: '#61afef', fontWeight: 'bold' },
  { tag: tags.number, color: '#d19a66' },
  { tag: tags.typeName, color: '#98c379' },
  { tag: tags.propertyName, color: '#56b6c2' },
  { tag: tags.string, color: '#abb2bf' },
]);

const theme = EditorView.theme({
  '&': { height: '100%', fontSize: '13px', backgroundColor: '#1b1d22', color: '#d7dae0' },
  '.cm-scroller': { fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace' },
  '.cm-gutters': { backgroundColor: '#16181c', color: '#5c6370', border: 'none' },
  '.cm-activeLine': { backgroundColor: '#262a31' },
  '.cm-activeLineGutter': { backgroundColor: '#262a31' },
  '&.cm-focused .cm-cursor': { borderLeftColor: '#fff' },
  '.cm-selectionBackground, &.cm-focused .cm-selectionBackground': { backgroundColor: '#3a4250 !important' },
}, { dark: true });

// parent: the element; text: the script (LF line ends); on.change(text) after
// every edit, on.cursorLine(line) when the cursor moves to another line (1-based).
export function createEditor(parent, text, on) {
  let lastLine = 0;
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        lineNumbers(), highlightActiveLineGutter(), highlightActiveLine(), drawSelection(), history(),
        keymap.of([...defaultKeymap, ...historyKeymap]),
        scriptLanguage, syntaxHighlighting(scriptColours), lintGutter(), theme,
        EditorView.updateListener.of((update) => {
          if (update.docChanged) on.change(update.state.doc.toString());
          const line = update.state.doc.lineAt(update.state.selection.main.head).number;
          if (line !== lastLine) {
            lastLine = line;
            on.cursorLine(line);
          }
        }),
      ],
    }),
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    // The whole text replaced, as a paste over everything would (one undo step).
    setText(newText) {
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: newText } });
    },
    // The fault's mark at its line (1-based); none for line 0 (no fault, or
    // one in another file: the page shows its words).
    setFault(line, message) {
      const doc = view.state.doc;
      const diagnostics = [];
      if (message && line >= 1 && line <= doc.lines) {
        const l = doc.line(line);
        diagnostics.push({ from: l.from, to: l.to, severity: 'error', message });
      }
      view.dispatch(setDiagnostics(view.state, diagnostics));
    },
    // Puts the cursor at the start of a line (1-based) and shows it; the
    // focus stays where it is (the transport keys keep working).
    goToLine(line) {
      const doc = view.state.doc;
      const l = doc.line(Math.max(1, Math.min(line, doc.lines)));
      view.dispatch({ selection: { anchor: l.from }, effects: EditorView.scrollIntoView(l.from, { y: 'center' }) });
    },
    hasFocus: () => view.hasFocus,
    // A line's text (1-based), '' past the end.
    lineText(line) {
      const doc = view.state.doc;
      return line >= 1 && line <= doc.lines ? doc.line(line).text : '';
    },
    cursorLine: () => view.state.doc.lineAt(view.state.selection.main.head).number,
    // Lines from..to (1-based, inclusive; to = from - 1 inserts before from)
    // become text. record false: no step of the undo history (a drag's
    // intermediate texts, its last one recorded once).
    replaceLines(from, to, text, record = true) {
      const doc = view.state.doc;
      let start, end;
      if (from > doc.lines) {
        start = end = doc.length;
        text = '\n' + text;
      } else if (to < from) {
        start = end = doc.line(from).from;
        text += '\n';
      } else {
        start = doc.line(from).from;
        end = doc.line(to).to;
        if (text === null) {
          // Removes the lines with their line end.
          text = '';
          if (to < doc.lines) end = doc.line(to + 1).from;
          else if (from > 1) start = doc.line(from - 1).to;
        }
      }
      // A step of its own in the undo, never joined to the typing before it.
      view.dispatch({ changes: { from: start, to: end, insert: text },
                      annotations: record ? [Transaction.userEvent.of('move.key')]
                        : [Transaction.addToHistory.of(false)] });
    },
    // Text at the cursor, as typed.
    insertAtCursor(text) {
      const head = view.state.selection.main.head;
      view.dispatch({ changes: { from: head, insert: text }, selection: { anchor: head + text.length } });
    },
  };
}
