'use strict';
// The service's web pages: a song's score and tutorial link pages, and placeholders for the rest.

function escapeHtml(text) {
  return String(text).replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function page(title, body) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>` +
         `<body><h1>${escapeHtml(title)}</h1>${body}</body></html>`;
}

// Links to pages of this service only.
function linksPage(kind, songId) {
  const base = `/web/${kind}/${encodeURIComponent(songId)}`;
  const items = kind === 'score'
    ? [['chord-chart', 'Chord chart'], ['lead-sheet', 'Lead sheet']]
    : [['groove', 'Playing the groove'], ['changes', 'The chord changes'], ['ending', 'The ending']];
  const list = items.map(([slug, text]) => `<li><a href="${base}/${slug}">${escapeHtml(text)}</a></li>`).join('');
  return page(`${kind === 'score' ? 'Score links' : 'Tutorials'} for ${songId}`, `<ul>${list}</ul>`);
}

function webPage(pathname, query) {
  const songId = query.get('songid') || '';
  if (pathname === '/web/song-score-links/') return linksPage('score', songId);
  if (pathname === '/web/song-tutorial-links/') return linksPage('tutorial', songId);
  return page('Quorvane song service', `<p>${escapeHtml(pathname)}</p>`);
}

module.exports = { webPage };
