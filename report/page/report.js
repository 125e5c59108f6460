// Draws each run's three plots as they come into view (see run_json.h), and
// drives the group chooser, the comparison and the fleet table's sorting and
// filtering.
(function () {
  'use strict';
  var FAILED = '#c62828';

  function expand(value, n) {
    if (Array.isArray(value)) return value;
    var out = new Array(n);
    for (var i = 0; i < n; i++) out[i] = value;
    return out;
  }

  function scaled(values, factor) {
    return values.map(function (v) { return v === null ? null : v / factor; });
  }

  function hasValues(values) {
    for (var i = 0; i < values.length; i++) if (values[i] !== null) return true;
    return false;
  }

  function pad(n) { return (n < 10 ? '0' : '') + n; }
  // The files' clock as written: ISO, no zone.
  function isoTime(ts, withDate) {
    var d = new Date(ts * 1e3);
    var date = d.getUTCFullYear() + '-' + pad(d.getUTCMonth() + 1) + '-' + pad(d.getUTCDate());
    var time = pad(d.getUTCHours()) + ':' + pad(d.getUTCMinutes());
    return withDate ? date + ' ' + time : time;
  }

  // At each failed bucket, the failed cycle's value; null elsewhere.
  function atFailed(n, failed, field) {
    var out = new Array(n).fill(null);
    failed.forEach(function (f) { out[f[0]] = f[field]; });
    return out;
  }

  var failedSeries = {
    label: 'failed', stroke: FAILED, width: 0, paths: function () { return null; },
    points: { show: true, size: 7, fill: FAILED, stroke: FAILED }
  };

  function line(label, colour, extra) {
    var s = { label: label, stroke: colour, width: 1.5, points: { show: false } };
    for (var k in extra) s[k] = extra[k];
    return s;
  }

  var WHOLE = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 1e5,
               2e5, 5e5, 1e6];

  function plot(el, title, xTime, series, data, yRange, bands) {
    var note = hasValues(data[1]) ? '' : ' (no data)';
    var xAxis = xTime
      ? { values: function (u, splits) {
            return splits.map(function (s) { return isoTime(s, true); });
          }, space: 120 }
      : { incrs: WHOLE, values: function (u, splits) {
            return splits.map(function (s) { return String(Math.round(s)); });
          } };
    var opts = {
      title: title + note,
      width: Math.max(280, el.clientWidth),
      height: 220,
      cursor: { drag: { x: true, y: false } },
      scales: { x: { time: xTime }, y: yRange ? { range: yRange } : {} },
      series: [{ label: xTime ? 'time' : 'cycle',
                 value: xTime ? function (u, v) { return v === null ? '' : isoTime(v, true); }
                              : null }].concat(series),
      axes: [xAxis, { size: 56 }]
    };
    if (bands) opts.bands = bands;
    return new uPlot(opts, data, el);
  }

  function drawRun(box, run) {
    var n = run.c.length;
    var x = run.c;
    var planned = expand(run.p, n), tolerance = expand(run.tol, n);
    var mLo = run.mLo, mHi = run.mHi || run.mLo;
    var charts = box.querySelectorAll('.chart');
    var band = 'rgba(21,101,192,0.18)';
    // A standby passes when it lasts longer than planned and at most the
    // tolerance longer: the band is that window, not planned +/- tolerance.
    var high = planned.map(function (p, i) {
      return p === null || tolerance[i] === null ? null : p + tolerance[i];
    });
    // Windows' own duration of each standby (its System log's 507), beside
    // the tool's measurement, where the record was read.
    var wLo = expand(run.wLo, n), wHi = expand(run.wHi || run.wLo, n);
    var lengthSeries = [
      line('lowest', '#1565c0'),
      line('highest', '#1565c0', { width: 1 }),
      line('planned', '#757575', { dash: [6, 4], width: 1 }),
      line('planned + tolerance', 'rgba(117,117,117,0.6)', { dash: [2, 3], width: 1 }),
      failedSeries
    ];
    var lengthData = [x, mLo, mHi, planned, high, atFailed(n, run.f, 3)];
    if (hasValues(wLo)) {
      lengthSeries.push(line('Windows lowest', '#ef6c00', { width: 1 }),
                        line('Windows highest', '#ef6c00', { width: 1, dash: [3, 3] }));
      lengthData.push(wLo, wHi);
    }
    plot(charts[0], run.p === null ? 'Measured length (s)'
                                   : 'Measured length (s), planned to planned + tolerance', false,
      lengthSeries, lengthData, null, [{ series: [2, 1], fill: band }]);

    var sLo = scaled(run.sLo, 10), sHi = run.sHi ? scaled(run.sHi, 10) : sLo;
    plot(charts[1], 'S0i3 share of the cycle (%)', false, [
      line('lowest', '#2e7d32'), line('highest', '#2e7d32', { width: 1 }), failedSeries
    ], [x, sLo, sHi, scaled(atFailed(n, run.f, 4), 10)], [0, 100],
      [{ series: [2, 1], fill: 'rgba(46,125,50,0.18)' }]);

    var bHi = run.bHi || run.bLo;
    plot(charts[2], 'Battery after each cycle (mWh)', true, [
      line('lowest', '#6a1b9a'), line('highest', '#6a1b9a', { width: 1 }), failedSeries
    ], [run.t, run.bLo, bHi, atFailed(n, run.f, 5)], null,
      [{ series: [2, 1], fill: 'rgba(106,27,154,0.18)' }]);

    var xLo = expand(run.xLo, n), xHi = expand(run.xHi || run.xLo, n);
    plot(charts[3], 'Exit latency, as Windows recorded it (ms)', false, [
      line('lowest', '#00838f'), line('highest', '#00838f', { width: 1 })
    ], [x, xLo, xHi], null, [{ series: [2, 1], fill: 'rgba(0,131,143,0.18)' }]);
    return 4;
  }

  var drawn = 0;
  function draw(box) {
    if (box.getAttribute('data-drawn')) return;
    box.setAttribute('data-drawn', '1');
    var id = box.getAttribute('data-run');
    var block = document.querySelector('script.run-data[data-run="' + id + '"]');
    drawn += drawRun(box, JSON.parse(block.textContent));
    document.body.setAttribute('data-charts-drawn', String(drawn));
  }

  var boxes = document.querySelectorAll('.charts');
  if ('IntersectionObserver' in window) {
    var seen = new IntersectionObserver(function (entries) {
      entries.forEach(function (e) {
        if (e.isIntersecting) { seen.unobserve(e.target); draw(e.target); }
      });
    }, { rootMargin: '400px 0px' });
    // What is in view at load is drawn at once; the rest as it scrolls in.
    var reach = window.innerHeight + 400;
    for (var i = 0; i < boxes.length; i++) {
      if (boxes[i].getBoundingClientRect().top < reach) draw(boxes[i]);
      else seen.observe(boxes[i]);
    }
  } else {
    for (var j = 0; j < boxes.length; j++) draw(boxes[j]);
  }
  // When the page is ready to read: its load time, side by side with an
  // empty page's, is how scripts/report-load-bench.sh measures it.
  performance.mark('vireo-in-view-drawn');
  window.addEventListener('load', function () {
    document.body.setAttribute('data-load-ms', String(Math.round(performance.now())));
  });

  // ---- Groups and the comparison ----
  var comparisons = JSON.parse(document.getElementById('comparisons').textContent);
  var groupBy = document.getElementById('group-by');
  var pickA = document.getElementById('compare-a'), pickB = document.getElementById('compare-b');
  var said = document.getElementById('comparison');

  function options(select, labels, chosen) {
    select.textContent = '';
    labels.forEach(function (label, i) {
      var o = document.createElement('option');
      o.value = String(i);
      o.textContent = label;
      select.appendChild(o);
    });
    select.value = String(chosen);
  }

  function compare() {
    var g = comparisons[Number(groupBy.value)];
    var a = Number(pickA.value), b = Number(pickB.value);
    if (g.labels.length < 2) { said.textContent = 'one group only: nothing to compare'; return; }
    if (a === b) { said.textContent = 'choose two groups'; return; }
    said.textContent = a < b ? g.pairs[a][b - a - 1] : g.pairs[b][a - b - 1];
  }

  function showGroup() {
    var g = Number(groupBy.value);
    document.querySelectorAll('.group').forEach(function (div) {
      div.hidden = Number(div.getAttribute('data-group')) !== g;
    });
    options(pickA, comparisons[g].labels, 0);
    options(pickB, comparisons[g].labels, Math.min(1, comparisons[g].labels.length - 1));
    compare();
  }
  groupBy.addEventListener('change', showGroup);
  pickA.addEventListener('change', compare);
  pickB.addEventListener('change', compare);
  showGroup();

  // ---- The fleet table: filter and sort ----
  var table = document.querySelector('table.fleet');
  var filter = document.getElementById('fleet-filter');
  var endFilter = document.getElementById('fleet-end');
  function applyFilter() {
    var words = filter.value.toLowerCase(), end = endFilter.value;
    table.tBodies[0].querySelectorAll('tr').forEach(function (tr) {
      var show = (!words || tr.textContent.toLowerCase().indexOf(words) >= 0) &&
                 (!end || tr.getAttribute('data-end') === end);
      tr.hidden = !show;
    });
  }
  filter.addEventListener('input', applyFilter);
  endFilter.addEventListener('change', applyFilter);

  function sortKey(td) {
    if (td && td.hasAttribute('data-key')) return Number(td.getAttribute('data-key'));
    var text = td ? td.textContent.trim() : '';
    var number = Number(text.split(/[\s\/(]/)[0].replace(/,/g, ''));
    return text !== '' && !isNaN(number) ? number : text.toLowerCase();
  }
  table.tHead.querySelectorAll('th').forEach(function (th, column) {
    th.addEventListener('click', function () {
      var up = th.getAttribute('data-sort') !== 'up';
      table.tHead.querySelectorAll('th').forEach(function (h) { h.removeAttribute('data-sort'); });
      th.setAttribute('data-sort', up ? 'up' : 'down');
      var rows = Array.prototype.slice.call(table.tBodies[0].rows);
      rows.sort(function (a, b) {
        var x = sortKey(a.cells[column]), y = sortKey(b.cells[column]);
        return (x < y ? -1 : x > y ? 1 : 0) * (up ? 1 : -1);
      });
      rows.forEach(function (r) { table.tBodies[0].appendChild(r); });
    });
  });
})();
