// The page around the game: the URL's settings become its command line, the download's
// progress is shown until the game starts, and the data folder is the browser's IndexedDB,
// read back before the game starts and written after each commit (by the game).
//   ?autoplay=N  the game plays its first N levels and says how many it won
//   ?pause=S     the autoplay's wait between pushes (default 0.35 s)
//   ?bench=1     the benchmark build of the page (make bench-web): the largest level's frame
//                time once the menu is up
//   ?seed=N      the random seed
(function () {
  const params = new URLSearchParams(location.search);
  const args = [];
  if (params.has('autoplay')) args.push('--autoplay', '--levels', params.get('autoplay') || '1');
  if (params.has('pause')) args.push('--autoplay-pause', params.get('pause'));
  if (params.has('seed')) args.push('--seed', params.get('seed'));

  const text = document.getElementById('loading-text');
  const bar = document.getElementById('loading-bar');
  const notice = document.getElementById('notice');

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    // "Downloading data... (done/total)" while the assets arrive.
    setStatus: (status) => {
      const m = status.match(/\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/);
      if (m) {
        bar.value = Number(m[1]) / Number(m[2]);
        text.textContent = 'Loading Mow Maze… ' + Math.round(bar.value * 100) + '%';
      }
    },
    showNotice: (line) => {
      notice.textContent = line;
      notice.hidden = false;
    },
    preRun: [() => {
      FS.mkdir('/data');
      if (!window.indexedDB) {
        console.warn('mowmaze: this browser keeps no data for the page (no IndexedDB)');
        Module.mmStorageError = 'no IndexedDB';
        return;
      }
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('mowmaze-data');
      FS.syncfs(true, (err) => {
        if (err) {
          console.warn('mowmaze: no browser storage: ' + err);
          Module.mmStorageError = String(err);
        } else {
          Module.mmSyncReady = true;
        }
        removeRunDependency('mowmaze-data');
      });
    }],
    onRuntimeInitialized: () => {
      document.getElementById('loading').hidden = true;
    },
  };

  const game = document.createElement('script');
  game.async = true;
  game.src = params.has('bench') ? 'mowmaze-bench.js' : 'mowmaze.js';
  document.body.appendChild(game);
})();
