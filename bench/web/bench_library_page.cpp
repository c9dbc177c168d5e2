// What the library pages' guard against peer connections costs a page that builds itself
// by script: every call that can insert a frame secures the frame tree after it returns.
// A library page, shown through the library scheme in the reader's web page viewer, times
// in itself (performance.now) 20,000 rows appended one by one to a table, 2,000 innerHTML
// assignments, 2,000 insertAdjacentHTML calls and 100 frames made and removed, each the
// best of 5 rounds.
//
//   bench_library_page
//
// Baseline: the same program on a build whose pages have no guard (see the report of the
// change that added it).

#include "platform/web/LibraryFiles.h"
#include "platform/web/WebEnvironment.h"
#include "platform/web/WebPageView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const char kPage[] = R"(<!DOCTYPE html><html><body><table id="t"></table><div id="d"></div>
<script>
const best = work => {
  let least = Infinity;
  for (let round = 0; round < 5; ++round) {
    const start = performance.now();
    work();
    least = Math.min(least, performance.now() - start);
  }
  return least.toFixed(1);
};
const table = document.getElementById('t'), box = document.getElementById('d');
const results = [
  'append 20000 rows: ' + best(() => {
    table.textContent = '';
    for (let i = 0; i < 20000; ++i) {
      const row = document.createElement('tr');
      row.appendChild(document.createElement('td')).textContent = 'row ' + i;
      table.appendChild(row);
    }
  }),
  'innerHTML x2000: ' + best(() => {
    for (let i = 0; i < 2000; ++i)
      box.innerHTML = '<p>paragraph <b>' + i + '</b></p>';
  }),
  'insertAdjacentHTML x2000: ' + best(() => {
    box.textContent = '';
    for (let i = 0; i < 2000; ++i)
      box.insertAdjacentHTML('beforeend', '<span>' + i + '</span>');
  }),
  '100 frames: ' + best(() => {
    for (let i = 0; i < 100; ++i)
      box.appendChild(document.createElement('iframe')).remove();
  }),
];
document.title = 'done ' + results.join('; ');
</script></body></html>)";

} // namespace

int main(int argc, char **argv)
{
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    QDir().mkpath(library + QStringLiteral("/Data"));
    QFile page(library + QStringLiteral("/Data/bench.html"));
    if (!page.open(QIODevice::WriteOnly) || page.write(kPage) < 0)
        return 1;
    page.close();
    vd::web::LibraryFiles::instance().setRoots(library, {});

    vd::web::WebPageView view;
    view.resize(800, 600);
    view.show();
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::titleChanged, &loop, [&](const QString &title) {
        if (title.startsWith(QLatin1String("done ")))
            loop.quit();
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    if (!view.Navigate(page.fileName()))
        return 1;
    loop.exec();
    if (!view.title().startsWith(QLatin1String("done ")))
        return 1;
    std::printf("library page (best of 5, ms): %s\n", qPrintable(view.title().mid(5)));
    return 0;
}
