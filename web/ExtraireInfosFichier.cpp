/*
 * Reads one project script and picks its dependency declarations out of the text with regular
 * expressions, without parsing the language. Extraire clears the previous results, loads and
 * decodes the file, then gives the whole text to Analyser, which turns each accepted line into a
 * TypeRequire and has AppliquerOptions complete it before storing it. The results stay in the
 * object until the next Extraire, so they must be read before the instance is reused. A faulty
 * declaration adds a message to AErreurs without stopping the reading.
 */
#include "web/ExtraireInfosFichier.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ListeChaines.h"
#include "framework/base/RegEx.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

namespace {

// The file's name without its folder, as the messages give it.
String NomFichierExtraction(const String& ANomComplet) {
  const size_t separateur = ANomComplet.find_last_of(u"\\/");
  return separateur == String::npos ? ANomComplet : ANomComplet.substr(separateur + 1);
}

bool EstGuillemetRequire(char16_t C) { return C == u'\'' || C == u'`' || C == u'"'; }

void AjouterMessageExtraction(TStringList& AErreurs, TPatternVerifie<String, String> AMessage, const String& AMatch,
                              const String& ANomComplet) {
  AErreurs.Add(Format(AMessage, AMatch, ANomComplet));
}

}  // namespace

// The results are cleared before the file is opened, so after a failure the lists are empty and
// PrivateJS is false instead of describing the previous file.
bool TExtraireInfosFichier::Extraire(const String& ANomComplet, TStringList& AErreurs, bool /*AAvecDefine*/) {
  FListeRequire.clear();
  FListeRessources.clear();
  FListeGroupesDefer.Clear();
  FPrivateJS = false;

  std::vector<uint8_t> octets;
  String texte;
  bool lu = LireFichierProjetHttp(ANomComplet, FTailleMax, octets) && !octets.empty();
  if (lu) {
    // Only the decoding is covered: a text that cannot be decoded is reported like an unreadable
    // file, while an exception from LireFichierProjetHttp above goes through to the caller.
    try {
      TFluxMemoireTexte flux(octets);
      static_cast<void>(flux.LireContenu(texte, TEncoding::UTF8()));  // the size is known already
    } catch (const Exception&) {
      lu = false;
    }
  }
  if (!lu) {
    AErreurs.Add(Format(ExtraireInfosFichier_RS_EchecLecture, NomFichierExtraction(ANomComplet)));
    return false;
  }
  if (OptionsLibrairies().debug) {
    // With the CR LF pairs removed, a remaining CR or LF was a lone one: "a\r\nb\nc" becomes
    // "ab\nc" and is reported, once per file. The analysis goes on all the same.
    const String sansCrLf = RemplacerTout(texte, u"\r\n", u"");
    if (sansCrLf.find_first_of(u"\r\n") != String::npos)
      AErreurs.Add(Format(ExtraireInfosFichier_RS_RetourChariotIncorrect, NomFichierExtraction(ANomComplet)));
  }
  Analyser(texte, ANomComplet, AErreurs);
  return true;
}

// Group 1 is the text before the word, group 2 what stands between it and the parenthesis, group 3
// the arguments up to the first ")", and group 4 the rest of the line, where the options comment
// is looked for. Group 4 takes the whole rest, which is why a second require on the line is not
// seen.
void TExtraireInfosFichier::Analyser(const String& ATexte, const String& ANomComplet, TStringList& AErreurs) {
  // "." stops at a line feed: one match covers one line, from its start to
  // its end, through the first "require" followed by a parenthesis.
  static const TRegEx kRequire(u"(.*?)\\brequire\\b(.*?)\\s*\\((.*?)\\)(.*)");
  static const TRegEx kOptions(u"\\/\\*ql-import (.*?)\\*\\/");
  FPrivateJS = ATexte.find(kMarqueurSansModuleJs) == String::npos;
  const bool debug = OptionsLibrairies().debug;

  for (const TMatch& trouve : kRequire.Matches(ATexte)) {
    const TGroupCollection& groupes = trouve.Groups();
    const StringView avant = Rogner(groupes[1].Value());
    if (!avant.empty() && avant.find(u"//") != StringView::npos) continue;  // commented out
    const StringView genre = Rogner(groupes[2].Value());
    const bool ressource = genre == u".ressource";
    // Other uses of the word, such as "require.resolve(...)", are not declarations.
    if (!genre.empty() && !ressource) continue;

    const String parametres(Rogner(groupes[3].Value()));
    if (parametres.empty() || !EstGuillemetRequire(parametres[0])) continue;
    // Index 0 holds the opening quote and the search starts at 2, so a name has at least one
    // character: 'a' closes at index 2, while an empty '' finds no closing quote and the line is
    // skipped.
    size_t fermeture = parametres.find(u'\'', 2);
    if (fermeture == String::npos) fermeture = parametres.find(u'`', 2);
    if (fermeture == String::npos) fermeture = parametres.find(u'"', 2);
    if (fermeture == String::npos) continue;
    String nom(Rogner(StringView(parametres).substr(0, fermeture + 1)));
    const StringView reste = Rogner(StringView(parametres).substr(fermeture + 1));

    TypeRequire require;
    if (nom.size() >= 2 && EstGuillemetRequire(nom.front()) && nom.back() == nom.front())
      nom = nom.substr(1, nom.size() - 2);
    // Gives the identifier form used for lookups: "Commun/Outils.JS" becomes "commun\outils.js".
    require.NomRacine = EnMinuscules(Rogner(RemplacerTout(nom, u"/", u"\\")));

    const String match(Rogner(trouve.Value()));
    if (debug) {
      const size_t debutCommentaire = reste.find(u"/*");
      if (debutCommentaire != StringView::npos) {
        const StringView apres = reste.substr(debutCommentaire + 2);
        const size_t finCommentaire = apres.find(u"*/");
        if (finCommentaire != StringView::npos && finCommentaire > 0)
          AErreurs.Add(Format(ExtraireInfosFichier_RS_AncienTypeComm, match, ANomComplet));
      }
    }

    const TMatch options = kOptions.Match(String(Rogner(groupes[4].Value())));
    if (options.Success()) {
      const StringView texteOptions = Rogner(options.Groups()[1].Value());
      if (!texteOptions.empty())
        AppliquerOptions(String(texteOptions), ressource, match, ANomComplet, require, AErreurs);
    }
    (ressource ? FListeRessources : FListeRequire).push_back(std::move(require));
  }
}

void TExtraireInfosFichier::AppliquerOptions(const String& AOptions, bool ARessource, const String& AMatch,
                                             const String& ANomComplet, TypeRequire& ARequire,
                                             TStringList& AErreurs) {
  static constexpr StringView kEspaces = u"espaces=";
  static constexpr StringView kGroupe = u"groupe=";
  // Kept until the loop ends because the group may be named after "defer": "defer,groupe=Notes"
  // and "groupe=Notes,defer" both declare "notes" deferred.
  bool defer = false;
  for (const String& option : DecouperChaine(AOptions, u",", -1, true)) {
    if (option == u"dev") {
      ARequire.PourDev = true;
    } else if (option == u"prod") {
      ARequire.PourProd = true;
    } else if (ARessource) {
      // A resource require accepts only "dev" and "prod", so the options tested below are reported
      // as unknown for it.
      AjouterMessageExtraction(AErreurs, ExtraireInfosFichier_RS_InfoSuppInconnue, AMatch, ANomComplet);
    } else if (option == u"defer") {
      defer = true;
    } else if (option.starts_with(kEspaces)) {
      // "espaces=A !B" puts "a" in Espaces and "b" in EspacesExclus.
      for (const String& espace : DecouperChaine(StringView(option).substr(kEspaces.size()), u" ", -1, true)) {
        if (espace.empty()) continue;
        if (espace.front() == u'!')
          ARequire.EspacesExclus.Add(EnMinuscules(Rogner(StringView(espace).substr(1))));
        else
          ARequire.Espaces.Add(EnMinuscules(espace));
      }
    } else if (option.starts_with(kGroupe)) {
      // The case is kept in NomBloc; only the entry in the deferred list is lower-cased. A
      // repeated "groupe=" replaces the earlier name.
      ARequire.NomBloc = String(Rogner(StringView(option).substr(kGroupe.size())));
    } else if (option == u"derogation_ordre_repertoire") {
      ARequire.DerogationRepertoire = true;
    } else {
      AjouterMessageExtraction(AErreurs, ExtraireInfosFichier_RS_InfoSuppInconnue, AMatch, ANomComplet);
    }
  }
  if (!defer) return;
  if (ARequire.NomBloc.empty())
    AjouterMessageExtraction(AErreurs, ExtraireInfosFichier_RS_DeferSansGroupe, AMatch, ANomComplet);
  else
    FListeGroupesDefer.Add(EnMinuscules(ARequire.NomBloc));
}

}  // namespace ql
