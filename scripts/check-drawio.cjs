// Loads a .drawio page into mxGraph (the library draw.io is built on) in
// headless Chromium and prints its vertices and edges as the library sees them.
const puppeteer = require('puppeteer');
const fs = require('fs');
(async () => {
  const file = fs.readFileSync(process.argv[2], 'utf8');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', args: ['--no-sandbox'], headless: 'new'});
  const page = await browser.newPage();
  await page.setContent('<html><body><div id="g"></div></body></html>');
  await page.evaluate(() => { window.mxBasePath = '.'; window.mxLoadResources = false; window.mxLoadStylesheets = false; });
  await page.addScriptTag({path: require.resolve('mxgraph/javascript/mxClient.js')});
  const out = await page.evaluate((text) => {
    const doc = mxUtils.parseXml(text);
    let model = doc.documentElement;
    if (model.nodeName === 'mxfile') model = model.getElementsByTagName('mxGraphModel')[0];
    const graph = new mxGraph(document.getElementById('g'));
    new mxCodec(model.ownerDocument).decode(model, graph.getModel());
    const cells = Object.values(graph.getModel().cells);
    const v = cells.filter(c => c.vertex), e = cells.filter(c => c.edge);
    const lines = [v.length + ' vertices, ' + e.length + ' edges'];
    for (const c of v.slice(0, 3)) lines.push('vertex ' + JSON.stringify(c.value) + ' at ' + c.geometry.x + ',' + c.geometry.y + ' ' + c.geometry.width + 'x' + c.geometry.height + ' fill ' + graph.getCellStyle(c).fillColor);
    for (const c of e.slice(0, 3)) lines.push('edge ' + c.source.value + ' -> ' + c.target.value + ' end ' + graph.getCellStyle(c).endArrow + ' start ' + graph.getCellStyle(c).startArrow);
    return lines.join('\n');
  }, file);
  console.log(out);
  await browser.close();
})().catch(e => { console.error(e); process.exit(1); });
