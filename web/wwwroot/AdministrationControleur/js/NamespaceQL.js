/*[NO_MODULE]*/
// The console's namespace and module loader. Each script module of a page
// registers itself through QL.fModule (the server wraps it so); a module runs
// on its first require, by its bare name in any case ("ObjetTraduction",
// "objettraduction.js" and "dossier/objettraduction" name the same module),
// and its exports are kept for the next ones. Main, the page's start, runs
// the page module.
var QL = window.QL || {};
window.QL = QL;
(function () {
  'use strict';
  var definitions = Object.create(null);
  var modules = Object.create(null);

  function nomModule(nom) {
    var cle = String(nom).toLowerCase().replace(/\\/g, '/');
    var barre = cle.lastIndexOf('/');
    if (barre >= 0) cle = cle.substring(barre + 1);
    if (cle.length > 3 && cle.substring(cle.length - 3) === '.js') cle = cle.substring(0, cle.length - 3);
    return cle;
  }

  function requerir(nom) {
    var cle = nomModule(nom);
    var module = modules[cle];
    if (module) return module.exports;
    var definition = definitions[cle];
    if (!definition) throw new Error('Module introuvable : ' + cle);
    module = { exports: {} };
    modules[cle] = module;
    definition.call(module.exports, module.exports, requerir, module, window);
    return module.exports;
  }

  // A module as the server wraps it: {f: function (exports, require, module,
  // global) {...}, fn: 'its identifier'}.
  QL.fModule = function (definition) {
    definitions[nomModule(definition.fn)] = definition.f;
  };
  QL.requerir = requerir;
  QL.estModuleDeclare = function (nom) {
    return nomModule(nom) in definitions;
  };
})();

// The page's start, called by its body with the start parameters.
function Main(parametres) {
  QL.requerir('PageAdministrationControleur').Demarrer(parametres || {});
}
