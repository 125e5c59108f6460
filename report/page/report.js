// Draws the three plots of every run from its JSON block (see run_json.h).
(function () {
  'use strict';
  var FAILED = '#c62828';

  function expand(value, n) {
    if (Array.isArray(value)) return value;
    var out = new Array(n);
    for (var i = 0; i < n; i++) out[i] = value;
    return out;
  }

  function cycles(first, n) {
    if (Array.isArray(first)) return first;
    var out = new Array(n);
    for (var i = 0; i < n; i++) out[i] = first + i;
    return out;
  }

  function sumSteps(steps) {
    var out = new Array(steps.length), last = 0;
    for (var i = 0; i < steps.length; i++) {
      if (steps[i] === null) { out[i] = null; continue; }
      last += steps[i];
      out[i] = last;
    }
    return out;
  }

  function scaled(values, factor) {
    return values.map(function (v) { return v === null ? null : v / factor; });
  }

  // The values at the failed cycles, null elsewhere: drawn as red dots.
  function atFailed(values, failed) {
    var out = new Array(values.length).fill(null);
    failed.forEach(function (i) { out[i] = values[i]; });
    return out;
  }

  function hasValues(values) {
    for (var i = 0; i < values.length; i++) if (values[i] !== null) return true;
    return false;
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

  function plot(el, title, xTime, series, data, yRange, bands) {
    var note = hasValues(data[1]) ? '' : ' (no data)';
    var opts = {
      title: title + note,
      width: Math.max(280, el.clientWidth),
      height: 240,
      cursor: { drag: { x: true, y: false } },
      scales: { x: { time: xTime }, y: yRange ? { range: yRange } : {} },
      series: [{ label: xTime ? 'time' : 'cycle' }].concat(series),
      axes: [{}, { size: 56 }]
    };
    if (xTime) opts.tzDate = function (ts) { return uPlot.tzDate(new Date(ts * 1e3), 'Etc/UTC'); };
    if (bands) opts.bands = bands;
    return new uPlot(opts, data, el);
  }

  function drawRun(box, run) {
    var n = run.m.length;
    var x = cycles(run.c, n);
    var planned = expand(run.p, n), tolerance = expand(run.tol, n);
    // A standby passes when it lasts longer than planned and at most the
    // tolerance longer: the band is that window, not planned +/- tolerance.
    var low = planned;
    var high = planned.map(function (p, i) { return p + tolerance[i]; });
    var charts = box.querySelectorAll('.chart');
    var drawn = 0;

    plot(charts[0], 'Measured length (s), planned to planned + tolerance', false, [
      line('measured', '#1565c0'),
      line('low', 'rgba(25,118,210,0.35)', { width: 1 }),
      line('high', 'rgba(25,118,210,0.35)', { width: 1 }),
      line('planned', '#757575', { dash: [6, 4], width: 1 }),
      failedSeries
    ], [x, run.m, low, high, planned, atFailed(run.m, run.f)], null,
      [{ series: [3, 2], fill: 'rgba(25,118,210,0.12)' }]);
    drawn++;

    var s0i3 = scaled(run.s, 10);
    plot(charts[1], 'S0i3 share of the cycle (%)', false, [
      line('S0i3 %', '#2e7d32'), failedSeries
    ], [x, s0i3, atFailed(s0i3, run.f)], [0, 100]);
    drawn++;

    var time = sumSteps(run.t), battery = sumSteps(run.b);
    plot(charts[2], 'Battery after each cycle (mWh)', true, [
      line('battery mWh', '#6a1b9a'), failedSeries
    ], [time, battery, atFailed(battery, run.f)]);
    drawn++;
    return drawn;
  }

  var drawn = 0;
  var blocks = document.querySelectorAll('script.run-data');
  for (var i = 0; i < blocks.length; i++) {
    var run = JSON.parse(blocks[i].textContent);
    var box = document.querySelector('.charts[data-run="' + blocks[i].getAttribute('data-run') + '"]');
    drawn += drawRun(box, run);
  }
  document.body.setAttribute('data-charts-drawn', String(drawn));
})();
