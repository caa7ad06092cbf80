// TEspaceHttp: one space of a web project (a set of pages sharing their
// scripts and style sheets, known by a lower-case name and a number). A
// space knows its script groups (loaded with the page, or deferred), its
// style-sheet groups and the virtual files of its project; it lists the URLs
// a page must declare, tells whether a URL names one of its files, and makes
// the content of such a file. A group is sent as one concatenated file when
// grouping is on, file by file when it is off.
//
// Two forms: TEspaceHttpDebug works on the source files of a development
// project (the descriptions its require trees give), obfuscating and
// wrapping them as it reads them; TEspaceHttpProd on the program's
// resources, which hold the files already prepared. The base keeps the
// least form: a set of files it answers for, with no content of its own.
//
// URLs: a grouped script is named after the space, "<space>.js" for the
// group "default" and "<space>_<group>.js" for another; the grouped style
// sheet is "<grouping path><space>.css"; a single file is its relative path.
// Listings write them with "/" separators, lower case; requests come back
// with "\" separators (the HTTP file handler's form).
//
// Safe form: a requested URL is only ever a key into the space's own sets
// (its groups, its descriptions, its virtual files, the program's
// resources). A URL holding "..", a percent-encoded separator or dot, a
// drive or a leading separator answers none, and a debug space opens only
// the files its project's declaration lists.
//
// Text streams: every stream made from a text holds the UTF-8 byte-order
// mark and the text in UTF-8; an empty text gives an empty stream. The
// caller owns what it is given. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Chaine.h"
#include "framework/base/Flux.h"
#include "framework/containers/Generics.Ensemble.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/ArbreDependencesJS.h"
#include "web/Type_DeclarationProjetHttp.h"
#include "web/traductions/I_FichierVirtuelProjetHttp.h"

namespace ql {

class TProjetHttpProd;
class TProjetHttpDebug;

// A file a page declares: its URL relative to the space prefix ("/"
// separators), the version text put in that prefix (empty when none), the
// source path of a single file of a debug space (the identifier for one of
// its virtual files; empty otherwise), and whether it is a private module.
struct TypeUrlFichier {
  String Url;
  String CRC32;
  String CheminComplet;
  bool EstModule = false;

  [[nodiscard]] static TypeUrlFichier Create(String AUrl, String ACRC32, String ACheminComplet, bool AEstModule) {
    return {std::move(AUrl), std::move(ACRC32), std::move(ACheminComplet), AEstModule};
  }
  bool operator==(const TypeUrlFichier&) const = default;
};
using TListeUrlsFichiers = std::vector<TypeUrlFichier>;

// What the debug form of a space strips or rewrites in the files it serves:
// the switches of the options of internet files, and the removal of
// resource requires.
struct TypeParametresOffuscation : TypeOptionsCommunProduitsFichiersInternetOffuscateur {
  bool SupprimerRequireRessource = false;
};

// The lines appended to the namespace module "NamespaceQL.js" in a debug
// space and in a mobile space.
inline constexpr StringView kNomModuleNamespaceHttp = u"NamespaceQL.js";
inline constexpr StringView kLigneEstDebugHttp = u"QL.estDebug=true;";
inline constexpr StringView kLigneEstMobileHttp = u"QL.estMobile=true;";
// The text of a virtual script that has none.
inline constexpr StringView kScriptVideHttp = u"// empty";

class TEspaceHttp {
 public:
  // The name is lower-cased; the bundling switches and the obfuscation
  // settings come from the options of internet files (the removal of
  // resource requires off).
  TEspaceHttp(StringView ANom, uint32_t ANumero, bool AEspaceMobile,
              TFichiersVirtuelsProjetHttp AFichiersVirtuels = {});
  virtual ~TEspaceHttp() = default;
  TEspaceHttp(const TEspaceHttp&) = delete;
  TEspaceHttp& operator=(const TEspaceHttp&) = delete;

  const String& GetNom() const { return FNom; }
  uint32_t GetNumero() const { return FNumero; }
  bool GetEspaceMobile() const { return FEspaceMobile; }
  bool GetEstDebug() const { return FEstDebug; }
  const String& GetCheminCssRegroupement() const { return FCheminCssRegroupement; }
  // The groups, in load order; the deferred script groups apart.
  const std::vector<String>& GetListeGroupesJs() const { return FListeGroupesJS; }
  const std::vector<String>& GetListeGroupesDeferJs() const { return FListeGroupesDeferJs; }
  const std::vector<String>& GetListeGroupesCss() const { return FListeGroupesCss; }
  // The bare module names of the space's scripts.
  const TListeFichiersTraduction& GetListeFichiersJS() const { return FListeFichiersJS; }
  const TFichiersVirtuelsProjetHttp& GetFichiersVirtuels() const { return FFichiersVirtuels; }

  bool GetAvecRegroupementJS() const { return FAvecRegroupementJS; }
  void SetAvecRegroupementJS(bool AValeur) { FAvecRegroupementJS = AValeur; }
  bool GetAvecRegroupementCss() const { return FAvecRegroupementCss; }
  void SetAvecRegroupementCss(bool AValeur) { FAvecRegroupementCss = AValeur; }
  const TypeParametresOffuscation& GetParametresOffuscation() const { return FParametresOffuscation; }
  void SetParametresOffuscation(const TypeParametresOffuscation& AParametres) { FParametresOffuscation = AParametres; }

  // Whether a group of that name (normalised) exists among the scripts
  // (AEstJS) or the style sheets.
  [[nodiscard]] virtual bool ExisteGroupeDeNom(StringView ANom, bool AEstJS) const;
  // Whether the space answers for the file AIdentifiant ("\" separators, any
  // case). ACRC32 is always left empty: a space's files carry their version
  // in their address, not in a tag.
  [[nodiscard]] virtual bool ExisteFichierDIdentifiant(StringView AIdentifiant, String& ACRC32) const;
  [[nodiscard]] bool ExisteFichierDIdentifiant(StringView AIdentifiant) const;
  // The content of the file AUrl; nil when the space has none.
  [[nodiscard]] virtual std::unique_ptr<TStream> GetStreamDUrl(StringView AUrl) const;
  // Appends the files a page declares for the script group ANomGroupe
  // (ALangue unused: the language is in the address prefix).
  virtual void RemplirListeUrlsJS(TListeUrlsFichiers* AListe, StringView ANomGroupe, StringView ALangue) const;
  // The same for a style-sheet group.
  virtual void RemplirListeUrlsCss(TListeUrlsFichiers* AListe, StringView ANomGroupe) const;

  // Least form: registers a file the space answers for (NormaliserIdentifiant
  // of it), in a base space.
  void AjouterFichier(StringView AIdentifiant);

  // An identifier as the spaces keep it: trimmed, "/" written "\",
  // lower-cased.
  [[nodiscard]] static String NormaliserIdentifiant(StringView AIdentifiant);
  // A group name: trimmed, "default" when empty, lower-cased.
  [[nodiscard]] static String NormaliserNomGroupe(StringView ANom);
  // A path as a URL: "\" written "/", lower-cased.
  [[nodiscard]] static String CheminVersUrl(StringView AChemin);
  // Whether a requested URL may be looked up at all (see the safe form).
  [[nodiscard]] static bool EstUrlAdmise(StringView AUrl);
  // The module name of a script path, lower-cased: before its first ".js",
  // then its last "\" segment.
  [[nodiscard]] static String NomModule(StringView AChemin);
  // A stream of the UTF-8 byte-order mark and the text; empty for an empty
  // text.
  [[nodiscard]] static std::unique_ptr<TStream> CreerFluxTexte(StringView ATexte);

 protected:
  // The first active virtual file of that name (any case); nil when none.
  [[nodiscard]] IPtr<IFichierVirtuelProjetHttp> ChercherFichierVirtuel(StringView AIdentifiant) const;
  [[nodiscard]] String GetCRCFichierVirtuel(StringView AIdentifiant) const;
  // The virtual file's text as a stream; a script (AEnModule) wrapped as a
  // module, "// empty" when it has no text. Nil when no such file.
  [[nodiscard]] std::unique_ptr<TStream> GetStreamFichierVirtuel(StringView AIdentifiant, bool AEnModule) const;
  // The stream's whole text (UTF-8 unless a byte-order mark says otherwise);
  // "NamespaceQL.js" gets the debug and mobile lines.
  [[nodiscard]] String LireTexteFichier(TStream* AFlux, StringView ANomFichier) const;
  // The grouped file of a script group ("default" named after the space).
  [[nodiscard]] String UrlGroupeJS(StringView ANomGroupe) const;
  [[nodiscard]] String UrlGroupeCss() const;
  // The group a grouped URL names (extension given lower-case, with its
  // dot); empty when the URL names none.
  [[nodiscard]] String GroupeDUrl(StringView AUrl, StringView AExtension) const;
  // The base of an identifier: lower-cased, without its extension, a style
  // sheet's grouping path removed.
  [[nodiscard]] String BaseIdentifiant(StringView AIdentifiantMinuscule, StringView AExtension) const;
  // The lower-case extension of a "\" path, with its dot.
  [[nodiscard]] static String Extension(StringView AChemin);

  const String FNom;
  const uint32_t FNumero;
  const bool FEspaceMobile;
  bool FEstDebug = false;
  String FCheminCssRegroupement;
  TListeFichiersTraduction FListeFichiersJS;
  std::vector<String> FListeGroupesJS;
  std::vector<String> FListeGroupesDeferJs;
  std::vector<String> FListeGroupesCss;
  const TFichiersVirtuelsProjetHttp FFichiersVirtuels;
  bool FAvecRegroupementJS;
  bool FAvecRegroupementCss;
  TypeParametresOffuscation FParametresOffuscation;
  QL_VERIFICATEUR_SEQUENCE(FSequence);

 private:
  std::set<String> FFichiers;
};

// One group of a debug space: its files by key, in load order, its virtual
// files, and how it is deferred.
class TRegroupementFichiersHttp {
 public:
  TRegroupementFichiersHttp(String ANom, bool AEstJS) : FEstJS(AEstJS), FNom(std::move(ANom)) {}

  const String& GetNom() const { return FNom; }
  bool GetEstJS() const { return FEstJS; }
  std::map<String, TypeDecriptionFichier>& Fichiers() { return FFichiers; }
  const std::map<String, TypeDecriptionFichier>& Fichiers() const { return FFichiers; }
  std::vector<TypeDecriptionFichier>& ListeOrdonnee() { return FListeOrdonnee; }
  const std::vector<TypeDecriptionFichier>& ListeOrdonnee() const { return FListeOrdonnee; }
  std::vector<String>& IdentifiantsVirtuels() { return FIdentifiantsVirtuels; }
  const std::vector<String>& IdentifiantsVirtuels() const { return FIdentifiantsVirtuels; }

  bool Defer = false;
  String NomPreDefer;
  bool EstPreDefer = false;

 private:
  const bool FEstJS;
  const String FNom;
  std::map<String, TypeDecriptionFichier> FFichiers;
  std::vector<TypeDecriptionFichier> FListeOrdonnee;
  std::vector<String> FIdentifiantsVirtuels;
};

// The debug form: the source files of a development project.
class TEspaceHttpDebug final : public TEspaceHttp {
 public:
  TEspaceHttpDebug(StringView ANom, uint32_t ANumero, bool AEspaceMobile, TFichiersVirtuelsProjetHttp AFichiersVirtuels);

  bool ExisteGroupeDeNom(StringView ANom, bool AEstJS) const override;
  bool ExisteFichierDIdentifiant(StringView AIdentifiant, String& ACRC32) const override;
  std::unique_ptr<TStream> GetStreamDUrl(StringView AUrl) const override;
  void RemplirListeUrlsJS(TListeUrlsFichiers* AListe, StringView ANomGroupe, StringView ALangue) const override;
  void RemplirListeUrlsCss(TListeUrlsFichiers* AListe, StringView ANomGroupe) const override;
  using TEspaceHttp::ExisteFichierDIdentifiant;

  // The group of that name (normalised), made empty when missing.
  TRegroupementFichiersHttp& GetGroupeDeNom(StringView ANom, bool AEstJS);
  // The group of that name, nil when missing.
  [[nodiscard]] const TRegroupementFichiersHttp* TrouverGroupe(StringView ANom, bool AEstJS) const;

  const TDictionnaireRessourcesHttp* GetRessources() const { return FRessources; }
  int32_t GetNombreChemins() const { return FNombreChemins; }

  // The whole text a description's file is served with (read by its cased
  // path, obfuscated and wrapped as the switches say).
  [[nodiscard]] String LireContenuFichier(const TypeDecriptionFichier& ADescription) const;

 private:
  friend class TProjetHttpDebug;

  // The description an identifier (lower case) names, and the name it was
  // found under (shorter when a style sheet is found by its end).
  [[nodiscard]] bool RechercherDescription(const String& AIdentifiant, TypeDecriptionFichier& ADescription,
                                           String& ANomResolu) const;
  [[nodiscard]] std::unique_ptr<TStream> GetStreamFichier(StringView AIdentifiant) const;
  [[nodiscard]] std::unique_ptr<TStream> GetStreamGroupe(StringView AUrl) const;
  [[nodiscard]] String UrlFichierDebug(const TypeDecriptionFichier& ADescription) const;
  // The source file's bytes; false when it is missing or too large.
  [[nodiscard]] static bool LireSource(const TypeDecriptionFichier& ADescription, std::vector<uint8_t>& AOctets);

  std::map<String, std::unique_ptr<TRegroupementFichiersHttp>> FGroupesJS;
  std::map<String, std::unique_ptr<TRegroupementFichiersHttp>> FGroupesCss;
  const TDictionnaireRessourcesHttp* FRessources = nullptr;
  int32_t FNombreChemins = 0;
};

// The production form: the program's resources, files already prepared.
class TEspaceHttpProd final : public TEspaceHttp {
 public:
  TEspaceHttpProd(StringView ANom, uint32_t ANumero, bool AEspaceMobile, bool AAvecRegroupements,
                  TFichiersVirtuelsProjetHttp AFichiersVirtuels);

  bool ExisteGroupeDeNom(StringView ANom, bool AEstJS) const override;
  bool ExisteFichierDIdentifiant(StringView AIdentifiant, String& ACRC32) const override;
  std::unique_ptr<TStream> GetStreamDUrl(StringView AUrl) const override;
  void RemplirListeUrlsJS(TListeUrlsFichiers* AListe, StringView ANomGroupe, StringView ALangue) const override;
  void RemplirListeUrlsCss(TListeUrlsFichiers* AListe, StringView ANomGroupe) const override;
  using TEspaceHttp::ExisteFichierDIdentifiant;

  // The version text of a script group: computed on first use, then kept.
  [[nodiscard]] String GetCRC32_JS(StringView ANomGroupe) const;
  // The files of each group by group name, and the style-sheet groups'
  // version texts (computed at load).
  const std::map<String, std::vector<String>>& GetContenusJS() const { return FContenusJS; }
  const std::map<String, std::vector<String>>& GetContenusCss() const { return FContenusCss; }
  const std::map<String, String>& GetContenusCss_CRC32() const { return FContenusCss_CRC32; }

  // The program resource of a web file (TDeclarationProjetHttp::GetNomRC
  // with the web instance) as a stream on its bytes; nil when none.
  [[nodiscard]] static std::unique_ptr<TStream> GetStreamRessource(StringView ANomFichier);

 private:
  friend class TProjetHttpProd;

  // Appends the text of a file's resource, then ";" for a script, then
  // CR LF; nothing for a missing or empty resource.
  void AjouterContenuFichier(StringView AIdentifiant, bool AEstJS, String& ARegroupement) const;
  [[nodiscard]] String ConcatenerGroupe(const std::map<String, std::vector<String>>& AContenus,
                                        const String& AGroupe, bool AEstJS) const;
  // The version text of a concatenation.
  [[nodiscard]] static String CRCTexte(StringView ATexte);

  const bool FAvecRegroupements;
  std::map<String, String> FAttachementGroupeEtPreDefer;
  std::set<String> FListeGroupesPreDefer;
  std::map<String, std::vector<String>> FContenusJS;
  std::map<String, std::vector<String>> FContenusJSVirtuel;
  mutable std::map<String, String> FContenusJS_CRC32;
  std::map<String, std::vector<String>> FContenusCss;
  std::map<String, std::vector<String>> FContenusCssVirtuel;
  std::map<String, String> FContenusCss_CRC32;
};

}  // namespace ql
