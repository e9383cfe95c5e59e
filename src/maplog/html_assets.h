// The pages' own style sheet and script, written into every page so that it
// needs no other file. Neither holds '<' or '&', so a page stays well-formed
// XML as well as HTML and its SVG parses on its own.
#pragma once

#include <string_view>

namespace maplog {

inline constexpr std::string_view kPageStyle = R"css(
body{font:14px/1.4 system-ui,sans-serif;margin:0 auto;max-width:1500px;padding:0 1em 2em;
display:flex;flex-direction:column;color:#111;background:#f4f4f1}
header{order:-3}#contents{order:-2}#legend{order:-1}
h1{margin:.6em 0 .2em}h2{margin:1em 0 .3em}h3{margin:.2em 0}
#contents ol{margin:.2em 0;padding-left:1.5em}
#contents ol ol{padding:0;display:flex;flex-wrap:wrap;gap:0 .8em;list-style:none}
#legend ul{display:flex;flex-wrap:wrap;gap:.2em 1.4em;list-style:none;padding:0;margin:.3em 0}
#legend li{display:flex;align-items:center;gap:.4em}
svg.sw{width:40px;height:12px}svg.sym{width:16px;height:16px}
.wad{border-top:3px solid #555;margin-top:1.5em}
.lv{background:#fff;border:1px solid #ccc;border-radius:6px;margin:1em 0;padding:.5em 1em;overflow-x:auto;
content-visibility:auto;contain-intrinsic-size:auto 1600px}
.ch{display:flex;flex-wrap:wrap;align-items:center;gap:.3em 1.2em;margin:.3em 0}
.ch fieldset{border:1px solid #ccc;border-radius:4px;padding:.1em .6em;margin:0}
.shown{color:#444}
.nt{color:#a00}.nd{font-style:italic;color:#555}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;margin:.3em 0}
td,th{padding:1px 7px;text-align:right;border-bottom:1px solid #e4e4e4;white-space:nowrap}
thead th{border-bottom:2px solid #999;vertical-align:bottom}
.fig td:nth-child(1),.fig td:nth-child(2),.fig th:nth-child(1),.fig th:nth-child(2){text-align:left}
.cn th{text-align:left}.cn th[colspan]{padding-top:.6em;color:#555}
.lv[data-mp="0"] tbody[data-mp="1"],.lv[data-mp="1"] tbody[data-mp="0"]{display:none}
.lv[data-g=e] .fig tr[data-g=e],.lv[data-g=m] .fig tr[data-g=m],.lv[data-g=h] .fig tr[data-g=h],
.lv[data-g=e] .cn td:nth-child(2),.lv[data-g=m] .cn td:nth-child(3),.lv[data-g=h] .cn td:nth-child(4){
background:#fff1b8;font-weight:600}
svg.map{display:block;width:100%;height:auto;max-height:92vh;background:#fbfbf8;border:1px solid #ddd;
margin-top:.4em}
.map>path,.sw>path{fill:none;vector-effect:non-scaling-stroke;stroke-linecap:round;stroke-linejoin:round}
.l0{stroke:#1d1d1d;stroke-width:1.6px}.l1{stroke:#b9b9b9;stroke-width:1px}
.l2{stroke:#0e9f2a;stroke-width:3.5px}.l3{stroke:#8a2be2;stroke-width:3.5px}
.l4{stroke:#1f5fff;stroke-width:3.5px}.l5{stroke:#e3161b;stroke-width:3.5px}
.ls{stroke:#ff4fd0;stroke-width:9px;stroke-opacity:.45}.ld{stroke:#ff9a00;stroke-width:9px;stroke-opacity:.45}
defs path{stroke:#000;stroke-width:.7px;vector-effect:non-scaling-stroke}
.k0{fill:#00c050}.k1{fill:#e00000}.k2{fill:#e08a00}.k3{fill:#00a8b0}
.k4{fill:#2050ff}.k5{fill:#ffd400}.k6{fill:#ff3030}.k7{fill:#b050d0}
.lv[data-g=e] .th>:not(.e),.lv[data-g=m] .th>:not(.m),.lv[data-g=h] .th>:not(.h),
.lv[data-mp="0"] .th>.x{display:none}
)css";

// Each panel's group buttons and multiplayer box set the panel's data-g and
// data-mp, which the style sheet turns into the things and figures shown; the
// line under the controls counts the things of the choice by their classes.
// A fragment such as #group=hard&mp=1 drives every panel's own controls by
// clicks and then writes, per level, the monster symbols the browser really
// displays into #drawn (a level before any marker, which has no name, as '-',
// so that every line keeps its five fields). The script holds no comments of
// its own: a page holds no "//" at all.
inline constexpr std::string_view kPageScript = R"js(
(function () {
  'use strict';
  var kinds = [['k1', 'monsters'], ['k2', 'weapons and ammunition'], ['k3', 'health and armour'],
               ['k4 k5 k6', 'keys'], ['k7', 'other pick-ups'], ['k0', 'player starts']];
  function counted(panel, classes) {
    var choice = '.' + panel.getAttribute('data-g') + (panel.getAttribute('data-mp') === '1' ? '' : ':not(.x)');
    return classes.split(' ').reduce(function (n, c) {
      return n + panel.querySelectorAll('.th>.' + c + choice).length;
    }, 0);
  }
  function displayed(panel, kind) {
    var n = 0;
    panel.querySelectorAll('.th>.' + kind).forEach(function (e) {
      if (getComputedStyle(e).display !== 'none') n += 1;
    });
    return n;
  }
  function update(panel) {
    var group = panel.querySelector('.ch input[type=radio]:checked');
    var multiplayer = panel.querySelector('.ch input[type=checkbox]');
    panel.setAttribute('data-g', group ? group.value : 'h');
    panel.setAttribute('data-mp', multiplayer.checked ? '1' : '0');
    var shown = panel.querySelector('.shown');
    if (!shown) return;
    shown.textContent = 'On the map: ' + kinds.map(function (k) {
      return counted(panel, k[0]) + ' ' + k[1];
    }).join(', ');
  }
  var panels = Array.prototype.slice.call(document.querySelectorAll('.lv'));
  panels.forEach(function (panel) {
    panel.querySelectorAll('.ch input').forEach(function (input) {
      input.addEventListener('change', function () { update(panel); });
    });
    update(panel);
  });
  function fromFragment() {
    var wanted = {};
    location.hash.slice(1).split(/[^A-Za-z0-9=]+/).forEach(function (part) {
      var pair = part.split('=');
      if (pair.length === 2) wanted[pair[0]] = pair[1];
    });
    if (!('group' in wanted) || !('mp' in wanted)) return;
    panels.forEach(function (panel) {
      var radio = panel.querySelector('.ch input[type=radio][value=' + wanted.group.charAt(0) + ']');
      if (radio) { if (!radio.checked) radio.click(); }
      var box = panel.querySelector('.ch input[type=checkbox]');
      if (box.checked !== (wanted.mp === '1')) box.click();
    });
    document.getElementById('drawn').textContent = panels.map(function (panel) {
      return [panel.id, panel.getAttribute('data-level') || '-', panel.getAttribute('data-g'),
              panel.getAttribute('data-mp'), displayed(panel, 'k1')].join(' ');
    }).join('\n');
  }
  window.addEventListener('hashchange', fromFragment);
  fromFragment();
})();
)js";

}  // namespace maplog
