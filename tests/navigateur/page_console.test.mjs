// The console page "index.html" in a real browser: Debian's chromium, driven
// by playwright-core, loads the page of the fixture project EssaiConsole
// from the test server (the role DISABLED_ServeurPourNavigateur of
// tests_controller, a child process on 127.0.0.1). The fixture's Main keeps
// the start object it is given. For each hostile connection profile, Main
// must receive exactly the raw profile, no injected code may run (the flag
// window.injecte stays unset, no dialog opens) and the page raises no script
// error. Requests to any other host than 127.0.0.1 are refused.
//
//   node --test tests/navigateur/page_console.test.mjs
//   (QL_TESTS_CONTROLLER: the path of tests_controller)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const { chromium } = await import('playwright-core').catch((erreur) => {
  throw new Error(`playwright-core is missing: run "npm ci" at the source root (${erreur.message})`);
});

const kDelaiAttente = 60000;
const kArgumentsChromium = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking'];

let serveur;
let navigateur;
let urlPage;

// Starts the server role and resolves with its port, read from its line
// "@@<port>".
function demarrerServeur() {
  const programme = process.env.QL_TESTS_CONTROLLER;
  assert.ok(programme, 'QL_TESTS_CONTROLLER names the test program serving the page');
  serveur = spawn(programme, [
    '--gtest_filter=TraitementRequeteAdministrationADistanceNavigateur.DISABLED_ServeurPourNavigateur',
    '--gtest_also_run_disabled_tests',
  ], { stdio: ['pipe', 'pipe', 'inherit'] });
  return new Promise((resoudre, rejeter) => {
    const delai = setTimeout(() => rejeter(new Error('the server role did not announce its port')), kDelaiAttente);
    serveur.on('exit', (code) => rejeter(new Error(`the server role ended (${code}) before announcing its port`)));
    createInterface({ input: serveur.stdout }).on('line', (ligne) => {
      if (!ligne.startsWith('@@')) return;
      clearTimeout(delai);
      resoudre(Number(ligne.slice(2)));
    });
  });
}

before(async () => {
  const port = await demarrerServeur();
  urlPage = `http://127.0.0.1:${port}/index.html`;
  navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: kArgumentsChromium });
});

after(async () => {
  if (navigateur) await navigateur.close();
  if (serveur) {
    // The role ends when its standard input closes.
    const fini = new Promise((resoudre) => serveur.once('exit', resoudre));
    serveur.stdin.end();
    await fini;
  }
});

// Loads the page (with the profile when given) in a fresh page and gives
// what Main received, the flag, the dialogs and the script errors.
async function chargerPage(profil) {
  const page = await navigateur.newPage();
  try {
    await page.route('**/*', (route) =>
      new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort());
    const erreurs = [];
    const dialogues = [];
    page.on('pageerror', (erreur) => erreurs.push(erreur.message));
    page.on('dialog', (dialogue) => {
      dialogues.push(dialogue.message());
      return dialogue.dismiss();
    });
    const url = profil === undefined ? urlPage : `${urlPage}?profil=${encodeURIComponent(profil)}`;
    const reponse = await page.goto(url, { waitUntil: 'load', timeout: kDelaiAttente });
    assert.equal(reponse.status(), 200);
    const etat = await page.evaluate(() => ({
      recu: window.parametresRecus,
      injecte: window.injecte,
    }));
    return { ...etat, erreurs, dialogues };
  } finally {
    await page.close();
  }
}

const kProfilsHostiles = [
  ["\\';alert(1)//", 'a quote escaped by the profile'],
  ["\\';window.injecte=1//", 'a quote escaped by the profile, setting the flag'],
  ['\\', 'a lone backslash'],
  ['</script><script>window.injecte=1</script>', 'a script element'],
  ['"><img src=x onerror=window.injecte=1>', 'an attribute closed by a double quote'],
  ['&#39;);window.injecte=1//', 'an entity of a single quote'],
  ['&quot;);window.injecte=1//', 'an entity of a double quote'],
  ['a\r\nb', 'a CR LF pair'],
  ['a\u2028b', 'U+2028'],
  ['é€😀', 'letters outside ASCII'],
];

for (const [profil, description] of kProfilsHostiles) {
  test(`Main receives the raw profile, nothing injected runs: ${description}`, async () => {
    const resultat = await chargerPage(profil);
    assert.deepEqual(resultat.recu, { gestionUpload: true, profilConnexion: profil });
    assert.equal(resultat.injecte, undefined);
    assert.deepEqual(resultat.dialogues, []);
    assert.deepEqual(resultat.erreurs, []);
  });
}

test('Without a profile the start object has no profilConnexion', async () => {
  const resultat = await chargerPage(undefined);
  assert.deepEqual(resultat.recu, { gestionUpload: true });
  assert.deepEqual(resultat.erreurs, []);
});
