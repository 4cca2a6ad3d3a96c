// The chart script of the controller's firing chart pages (html/jsChart.html
// and the pages built from it). Those pages are written for the CanvasJS
// API; this script gives them the part of that API they use: a Chart built
// from an options object and drawn by render() onto a canvas, spline series
// of date/number points with circle or square markers, axis titles, grid and
// tick colours and an "HH:mm:ss" style label format, a legend whose item
// click goes to the page's handler, a shared tool tip, and drag to zoom with
// pan and reset. Plain ECMAScript 5: the controller's web view is QtWebKit.
(function (global) {
    "use strict";

    var FONT = "11px sans-serif";
    var TITLE_FONT = "bold 12px sans-serif";
    var TEXT_COLOR = "#444444";
    var LINE_HEIGHT = 14;
    var LEGEND_MARKER = 10;
    var MIN_DRAG = 5;
    var TIME_STEPS_S = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800,
        3600, 7200, 10800, 21600, 43200, 86400, 172800, 432000, 864000];

    var CanvasJS = {
        // Every chart made on the page, so a host can look at what was drawn.
        charts: []
    };

    // The pages give colours as bare hexadecimal digits ("3399FF").
    function cssColor(color, fallback) {
        if (!color) {
            return fallback;
        }
        if (/^([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(color)) {
            return "#" + color;
        }
        return color;
    }

    function xValue(point) {
        return point.x instanceof Date ? point.x.getTime() : Number(point.x);
    }

    function pad2(n) {
        return n < 10 ? "0" + n : String(n);
    }

    // Supports the tokens HH, H, mm, m, ss and s; everything else is literal.
    function formatDate(date, format) {
        return format.replace(/HH|H|mm|m|ss|s/g, function (token) {
            switch (token) {
            case "HH": return pad2(date.getHours());
            case "H": return String(date.getHours());
            case "mm": return pad2(date.getMinutes());
            case "m": return String(date.getMinutes());
            case "ss": return pad2(date.getSeconds());
            default: return String(date.getSeconds());
            }
        });
    }

    function formatNumber(value) {
        return String(Math.round(value * 100) / 100);
    }

    // 1, 2 or 5 times a power of ten, near range / count.
    function niceStep(range, count) {
        var raw = range / Math.max(count, 1);
        var power = Math.pow(10, Math.floor(Math.log(raw) / Math.LN10));
        var fraction = raw / power;
        var nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
        return nice * power;
    }

    function timeStep(rangeMs, count) {
        var wanted = rangeMs / 1000 / Math.max(count, 1);
        for (var i = 0; i < TIME_STEPS_S.length; i += 1) {
            if (TIME_STEPS_S[i] >= wanted) {
                return TIME_STEPS_S[i] * 1000;
            }
        }
        return TIME_STEPS_S[TIME_STEPS_S.length - 1] * 1000;
    }

    function Chart(containerId, options) {
        this.options = options || {};
        this.container = typeof containerId === "string" ? document.getElementById(containerId) : containerId;
        this.data = this.options.data || [];
        this.drawnSeries = [];
        this.legendItems = [];
        this.viewRange = null;
        this.panMode = false;
        this.drag = null;
        this.build();
        CanvasJS.charts.push(this);
    }

    Chart.prototype.build = function () {
        var self = this;
        this.container.innerHTML = "";
        this.container.style.position = "relative";
        this.canvas = document.createElement("canvas");
        this.canvas.style.display = "block";
        this.container.appendChild(this.canvas);
        this.toolTip = document.createElement("div");
        this.toolTip.style.cssText = "position:absolute;display:none;pointer-events:none;background:#ffffff;" +
            "border:2px solid;border-radius:4px;padding:3px 5px;font:" + FONT + ";white-space:nowrap;";
        this.container.appendChild(this.toolTip);
        this.buttons = document.createElement("div");
        this.buttons.style.cssText = "position:absolute;top:2px;right:4px;display:none;";
        this.modeButton = this.makeButton(function () {
            self.panMode = !self.panMode;
            self.showButtons();
        });
        this.makeButton(function () {
            self.viewRange = null;
            self.panMode = false;
            self.render();
        }).textContent = "Reset";
        this.container.appendChild(this.buttons);

        this.canvas.addEventListener("mousedown", function (e) { self.onPress(self.position(e)); });
        this.canvas.addEventListener("mousemove", function (e) { self.onMove(self.position(e)); });
        this.canvas.addEventListener("mouseup", function (e) { self.onRelease(self.position(e)); });
        this.canvas.addEventListener("mouseout", function () { self.toolTip.style.display = "none"; });
        this.canvas.addEventListener("click", function (e) { self.onClick(self.position(e)); });
        global.addEventListener("resize", function () { self.render(); });
    };

    Chart.prototype.makeButton = function (action) {
        var button = document.createElement("button");
        button.style.cssText = "margin-left:3px;font:" + FONT + ";";
        button.addEventListener("click", action);
        this.buttons.appendChild(button);
        return button;
    };

    Chart.prototype.position = function (e) {
        var box = this.canvas.getBoundingClientRect();
        return { x: e.clientX - box.left, y: e.clientY - box.top };
    };

    Chart.prototype.visibleSeries = function () {
        return this.data.filter(function (series) {
            return series.visible !== false && (series.dataPoints || []).length > 0;
        });
    };

    Chart.prototype.fullRange = function (series) {
        var range = { xMin: Infinity, xMax: -Infinity, yMin: Infinity, yMax: -Infinity };
        series.forEach(function (each) {
            each.dataPoints.forEach(function (point) {
                var x = xValue(point);
                range.xMin = Math.min(range.xMin, x);
                range.xMax = Math.max(range.xMax, x);
                range.yMin = Math.min(range.yMin, point.y);
                range.yMax = Math.max(range.yMax, point.y);
            });
        });
        return range;
    };

    Chart.prototype.isTimeAxis = function () {
        var first = null;
        this.data.forEach(function (series) {
            if (!first && series.dataPoints && series.dataPoints.length) {
                first = series.dataPoints[0];
            }
        });
        return first !== null && first.x instanceof Date;
    };

    Chart.prototype.render = function () {
        var width = this.options.width || this.container.clientWidth || 300;
        var height = this.options.height || this.container.clientHeight || 200;
        this.canvas.width = width;
        this.canvas.height = height;
        var ctx = this.canvas.getContext("2d");
        ctx.fillStyle = "#ffffff";
        ctx.fillRect(0, 0, width, height);

        var series = this.visibleSeries();
        var legendHeight = this.layOutLegend(ctx, width, height);
        this.scale = this.makeScale(ctx, series, width, height - legendHeight);
        this.drawAxes(ctx);
        this.drawnSeries = [];
        for (var i = 0; i < series.length; i += 1) {
            this.drawSeries(ctx, series[i]);
        }
        this.drawLegend(ctx);
        this.showButtons();
        return this;
    };

    Chart.prototype.makeScale = function (ctx, series, width, height) {
        var axisX = this.options.axisX || {};
        var axisY = this.options.axisY || {};
        var range = series.length ? this.fullRange(series) : { xMin: 0, xMax: 1, yMin: 0, yMax: 1 };
        if (this.viewRange) {
            range.xMin = this.viewRange.xMin;
            range.xMax = this.viewRange.xMax;
        }
        if (axisY.includeZero === true) {
            range.yMin = Math.min(range.yMin, 0);
            range.yMax = Math.max(range.yMax, 0);
        }
        if (range.xMax === range.xMin) {
            range.xMax = range.xMin + 1000;
        }
        if (range.yMax === range.yMin) {
            range.yMax = range.yMin + 1;
            range.yMin -= 1;
        }

        // Tick labels and title always fit; a margin only adds space.
        var titleSpace = axisX.title ? LINE_HEIGHT + 2 : 0;
        var bottom = LINE_HEIGHT + 7 + titleSpace + Math.max(axisX.margin || 0, 0);
        var plotHeight = Math.max(height - bottom - 6, 10);
        var yStep = niceStep(range.yMax - range.yMin, Math.max(Math.floor(plotHeight / 30), 2));
        var yMin = Math.floor(range.yMin / yStep) * yStep;
        var yMax = Math.ceil(range.yMax / yStep) * yStep;

        ctx.font = FONT;
        var labelWidth = 0;
        for (var y = yMin; y <= yMax + yStep / 2; y += yStep) {
            labelWidth = Math.max(labelWidth, ctx.measureText(formatNumber(y)).width);
        }
        var left = Math.ceil(labelWidth) + 8;
        var plot = { left: left, top: 6, width: Math.max(width - left - 10, 10), height: plotHeight };
        return {
            plot: plot, xMin: range.xMin, xMax: range.xMax, yMin: yMin, yMax: yMax, yStep: yStep,
            time: this.isTimeAxis(),
            px: function (x) { return plot.left + (x - range.xMin) / (range.xMax - range.xMin) * plot.width; },
            py: function (y) { return plot.top + plot.height - (y - yMin) / (yMax - yMin) * plot.height; },
            xAt: function (px) { return range.xMin + (px - plot.left) / plot.width * (range.xMax - range.xMin); }
        };
    };

    Chart.prototype.formatX = function (x) {
        var format = (this.options.axisX || {}).valueFormatString;
        if (this.scale.time) {
            return formatDate(new Date(x), format || "HH:mm:ss");
        }
        return formatNumber(x);
    };

    Chart.prototype.drawAxes = function (ctx) {
        var axisX = this.options.axisX || {};
        var axisY = this.options.axisY || {};
        var s = this.scale;
        var p = s.plot;
        ctx.lineWidth = 1;
        ctx.font = FONT;
        ctx.fillStyle = TEXT_COLOR;

        ctx.textAlign = "right";
        ctx.textBaseline = "middle";
        for (var y = s.yMin; y <= s.yMax + s.yStep / 2; y += s.yStep) {
            var py = Math.round(s.py(y)) + 0.5;
            this.line(ctx, p.left, py, p.left + p.width, py, cssColor(axisY.gridColor, "#dddddd"));
            this.line(ctx, p.left - 4, py, p.left, py, cssColor(axisY.tickColor, "#bbbbbb"));
            ctx.fillText(formatNumber(y), p.left - 6, py);
        }

        ctx.textAlign = "center";
        ctx.textBaseline = "top";
        var ticks = this.xTicks();
        for (var i = 0; i < ticks.length; i += 1) {
            var px = Math.round(s.px(ticks[i])) + 0.5;
            this.line(ctx, px, p.top, px, p.top + p.height, cssColor(axisX.gridColor, "#dddddd"));
            this.line(ctx, px, p.top + p.height, px, p.top + p.height + 4, cssColor(axisX.tickColor, "#bbbbbb"));
            ctx.fillText(this.formatX(ticks[i]), px, p.top + p.height + 5);
        }
        this.line(ctx, p.left, p.top + p.height + 0.5, p.left + p.width, p.top + p.height + 0.5, "#bbbbbb");

        if (axisX.title) {
            ctx.font = TITLE_FONT;
            ctx.fillText(axisX.title, p.left + p.width / 2, p.top + p.height + 5 + LINE_HEIGHT);
        }
    };

    Chart.prototype.xTicks = function () {
        var s = this.scale;
        var count = Math.max(Math.floor(s.plot.width / 80), 2);
        var step;
        var first;
        if (s.time) {
            step = timeStep(s.xMax - s.xMin, count);
            var origin = new Date(s.xMin);
            origin.setHours(0, 0, 0, 0);
            first = origin.getTime() + Math.ceil((s.xMin - origin.getTime()) / step) * step;
        } else {
            step = niceStep(s.xMax - s.xMin, count);
            first = Math.ceil(s.xMin / step) * step;
        }
        var ticks = [];
        for (var x = first; x <= s.xMax; x += step) {
            ticks.push(x);
        }
        return ticks;
    };

    Chart.prototype.line = function (ctx, x1, y1, x2, y2, color) {
        ctx.strokeStyle = color;
        ctx.beginPath();
        ctx.moveTo(x1, y1);
        ctx.lineTo(x2, y2);
        ctx.stroke();
    };

    // A spline through the points: each segment a cubic Bezier whose control
    // points follow the neighbouring points (Catmull-Rom).
    Chart.prototype.drawSeries = function (ctx, series) {
        var s = this.scale;
        var p = s.plot;
        var color = cssColor(series.color, "#3399ff");
        var points = series.dataPoints.map(function (point) {
            return { x: s.px(xValue(point)), y: s.py(point.y) };
        });
        ctx.save();
        ctx.beginPath();
        ctx.rect(p.left, p.top, p.width, p.height);
        ctx.clip();
        ctx.strokeStyle = color;
        ctx.fillStyle = color;
        ctx.lineWidth = series.lineThickness || 2;
        ctx.lineJoin = "round";
        ctx.beginPath();
        ctx.moveTo(points[0].x, points[0].y);
        for (var i = 1; i < points.length; i += 1) {
            var p0 = points[Math.max(i - 2, 0)];
            var p1 = points[i - 1];
            var p2 = points[i];
            var p3 = points[Math.min(i + 1, points.length - 1)];
            ctx.bezierCurveTo(p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6,
                p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
        }
        ctx.stroke();
        var size = (series.lineThickness || 2) + 4;
        if (points.length * size * 2 <= p.width) {
            for (var j = 0; j < points.length; j += 1) {
                this.marker(ctx, series.markerType, points[j].x, points[j].y, size);
            }
        }
        ctx.restore();
        this.drawnSeries.push({ name: series.name, points: points.length, color: color });
    };

    Chart.prototype.marker = function (ctx, type, x, y, size) {
        if (type === "none") {
            return;
        }
        ctx.beginPath();
        if (type === "square") {
            ctx.rect(x - size / 2, y - size / 2, size, size);
        } else {
            ctx.arc(x, y, size / 2, 0, 2 * Math.PI);
        }
        ctx.fill();
    };

    // One row of items under the chart, for the series shown in the legend.
    Chart.prototype.layOutLegend = function (ctx, width, height) {
        this.legendItems = [];
        ctx.font = FONT;
        var x = 0;
        var items = [];
        for (var i = 0; i < this.data.length; i += 1) {
            var series = this.data[i];
            if (series.showInLegend) {
                var itemWidth = LEGEND_MARKER + 4 + ctx.measureText(series.name || "").width;
                items.push({ series: series, index: i, x: x, width: itemWidth });
                x += itemWidth + 12;
            }
        }
        if (!items.length) {
            return 0;
        }
        var offset = Math.max((width - x + 12) / 2, 0);
        var top = height - LINE_HEIGHT - 2;
        items.forEach(function (item) {
            item.x += offset;
            item.y = top;
            item.height = LINE_HEIGHT;
        });
        this.legendItems = items;
        return LINE_HEIGHT + 4;
    };

    Chart.prototype.drawLegend = function (ctx) {
        ctx.font = FONT;
        ctx.textAlign = "left";
        ctx.textBaseline = "middle";
        this.legendItems.forEach(function (item) {
            var hidden = item.series.visible === false;
            var color = hidden ? "#cccccc" : cssColor(item.series.color, "#3399ff");
            ctx.fillStyle = color;
            ctx.fillRect(item.x, item.y + (LINE_HEIGHT - LEGEND_MARKER) / 2, LEGEND_MARKER, LEGEND_MARKER);
            ctx.fillStyle = hidden ? "#cccccc" : TEXT_COLOR;
            ctx.fillText(item.series.name || "", item.x + LEGEND_MARKER + 4, item.y + LINE_HEIGHT / 2);
        });
    };

    Chart.prototype.legendItemAt = function (pos) {
        for (var i = 0; i < this.legendItems.length; i += 1) {
            var item = this.legendItems[i];
            if (pos.x >= item.x && pos.x <= item.x + item.width && pos.y >= item.y && pos.y <= item.y + item.height) {
                return item;
            }
        }
        return null;
    };

    Chart.prototype.inPlot = function (pos) {
        var p = this.scale.plot;
        return pos.x >= p.left && pos.x <= p.left + p.width && pos.y >= p.top && pos.y <= p.top + p.height;
    };

    Chart.prototype.onClick = function (pos) {
        var item = this.legendItemAt(pos);
        var legend = this.options.legend || {};
        if (item && typeof legend.itemclick === "function") {
            legend.itemclick({ chart: this, dataSeries: item.series, dataSeriesIndex: item.index });
        }
    };

    Chart.prototype.onPress = function (pos) {
        var zooming = this.options.zoomEnabled && !this.panMode;
        var panning = this.options.panEnabled && this.panMode && this.viewRange;
        if (this.scale && this.inPlot(pos) && (zooming || panning)) {
            this.drag = { start: pos, range: { xMin: this.scale.xMin, xMax: this.scale.xMax } };
        }
    };

    Chart.prototype.onMove = function (pos) {
        if (!this.scale) {
            return;
        }
        var legend = this.options.legend || {};
        this.canvas.style.cursor = this.legendItemAt(pos) && legend.cursor ? legend.cursor : "default";
        if (!this.drag) {
            this.showToolTip(pos);
            return;
        }
        if (this.panMode) {
            var shift = (this.drag.start.x - pos.x) / this.scale.plot.width * (this.drag.range.xMax - this.drag.range.xMin);
            this.viewRange = { xMin: this.drag.range.xMin + shift, xMax: this.drag.range.xMax + shift };
            this.render();
            return;
        }
        this.render();
        var ctx = this.canvas.getContext("2d");
        var p = this.scale.plot;
        var left = Math.max(Math.min(this.drag.start.x, pos.x), p.left);
        var right = Math.min(Math.max(this.drag.start.x, pos.x), p.left + p.width);
        ctx.fillStyle = "rgba(118, 144, 207, 0.25)";
        ctx.fillRect(left, p.top, right - left, p.height);
    };

    Chart.prototype.onRelease = function (pos) {
        var drag = this.drag;
        this.drag = null;
        if (!drag || this.panMode) {
            return;
        }
        if (Math.abs(pos.x - drag.start.x) >= MIN_DRAG) {
            var a = this.scale.xAt(drag.start.x);
            var b = this.scale.xAt(pos.x);
            this.viewRange = { xMin: Math.min(a, b), xMax: Math.max(a, b) };
        }
        this.render();
    };

    Chart.prototype.showButtons = function () {
        var zoomed = this.viewRange !== null;
        this.buttons.style.display = zoomed ? "block" : "none";
        this.modeButton.style.display = this.options.panEnabled ? "inline" : "none";
        this.modeButton.textContent = this.panMode ? "Zoom" : "Pan";
    };

    // The point of each shown series nearest in time to the pointer, or of
    // the nearest series alone when the tool tip is not shared.
    Chart.prototype.showToolTip = function (pos) {
        var options = this.options.toolTip || {};
        if (options.enabled === false || !this.inPlot(pos)) {
            this.toolTip.style.display = "none";
            return;
        }
        var x = this.scale.xAt(pos.x);
        var self = this;
        var hits = [];
        this.visibleSeries().forEach(function (series) {
            var best = null;
            series.dataPoints.forEach(function (point) {
                if (!best || Math.abs(xValue(point) - x) < Math.abs(xValue(best) - x)) {
                    best = point;
                }
            });
            hits.push({ series: series, point: best, distance: Math.abs(self.scale.py(best.y) - pos.y) });
        });
        if (!hits.length) {
            this.toolTip.style.display = "none";
            return;
        }
        if (!options.shared) {
            hits.sort(function (a, b) { return a.distance - b.distance; });
            hits = [hits[0]];
        }
        this.toolTip.innerHTML = hits.map(function (hit) {
            var content = hit.series.toolTipContent || "{name}: {y}";
            return content.replace(/\{x\}/g, self.formatX(xValue(hit.point)))
                .replace(/\{y\}/g, formatNumber(hit.point.y))
                .replace(/\{name\}/g, hit.series.name || "");
        }).join("<br>");
        this.toolTip.style.borderColor = cssColor(options.borderColor || hits[0].series.color, "#7690cf");
        this.toolTip.style.fontStyle = options.fontStyle || "italic";
        this.toolTip.style.display = "block";
        var left = pos.x + 12;
        if (left + this.toolTip.offsetWidth > this.canvas.width) {
            left = Math.max(pos.x - 12 - this.toolTip.offsetWidth, 0);
        }
        this.toolTip.style.left = left + "px";
        this.toolTip.style.top = Math.max(pos.y - this.toolTip.offsetHeight - 8, 0) + "px";
    };

    CanvasJS.Chart = Chart;
    global.CanvasJS = CanvasJS;
}(window));
