// The handlers of the web client's files, which a browser asks for before
// anyone has logged in (they are public):
// - TTraitementRequeteFichierHttp, their base: the program's date (the last
//   write of its executable, to the second) stands for the date of every
//   file, the decoding of a file URL "/E_<space>_C_<tag>_L_<language>/path"
//   and the conditional-request and cache rules;
// - TTraitementRequeteFichierHttpPublie, the default GET handler: the files
//   of the spaces of the project container, with long cache lives for
//   scripts, style sheets and fonts, and an ETag for images;
// - TTraitementRequeteFichiersDll behind TFiltreRequeteFichiersDll: the
//   program's resource files under "/FichiersRessource/", with an MD5 ETag.
//
// With the option ActiverLectureRessource off (files read from a
// development folder), every answer is sent whole and not cached.
//
// A request path is only ever a key into the container's sets or a program
// resource's name, after its "." and ".." segments are resolved: it never
// reaches the file system. The resource handler keeps the resources it has
// served (their bytes are the program's own, static) with their digest, by
// the resource's own name, so the cache holds at most one entry per
// resource whatever the spellings asked. Main thread only, as every handler.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_DateTime.h"
#include "web/http/TraitementRequeteHttp.h"
#include "web/http/traitements/TraitementRequeteHttpFichier.h"

namespace ql {

class TConteneurProjetsHttp;

// Cache lives of the web files: scripts, style sheets and fonts, and images
// (in days).
inline constexpr int32_t kJoursCacheFichierLongueDureeHttp = 365;
inline constexpr int32_t kJoursCacheImageHttp = 30;

// A file URL decoded.
struct TypeUrlRessourceHttp {
  String Chemin;  // "\" separators
  uint8_t NumeroEspace = 0;
  String Suffixe = u"0";
};

class TTraitementRequeteFichierHttp : public TTraitementRequeteHttpFichier {
 public:
  // Public; reads the program's date.
  TTraitementRequeteFichierHttp();

  // The path, space number and suffix of a file URL: "/" read as "\"; a
  // first segment "E_<n>[_C_<suffix>][_L_<language>]" with n a
  // non-negative integer gives the space n (kept in one byte), the suffix
  // and the rest of the path; any other first segment leaves the path
  // whole, less one leading "\".
  [[nodiscard]] static TypeUrlRessourceHttp DecoderUrlRessource(StringView AUrl);
  // Whether the whole answer must be sent: always with ActiverLectureRessource
  // off; when AETag is not empty and If-None-Match is given without it (any
  // case); else by If-Modified-Since against the program's date (true
  // without it or when it does not read).
  [[nodiscard]] bool EstModifie(TEchangeConnexionHttp& AEchange, StringView AETag);
  // With ActiverLectureRessource on and a long-lived extension, a year of
  // cache and Expires a year after the program's date; else no cache.
  void ReponseCachable(TEchangeConnexionHttp& AEchange, const String& ANomFichier) override;

  TDateTime GetDateApplication() const { return FDateApplication; }

  // ".js", ".css", ".woff", ".woff2", ".ttf", ".eot" (case as written).
  [[nodiscard]] static bool EstExtensionLongueDuree(StringView AExtension);
  // ".png", ".jpg", ".jpeg", ".svg", ".gif" (case as written).
  [[nodiscard]] static bool EstExtensionImage(StringView AExtension);
  // The extension of a "\"- or "/"-separated path, dot included.
  [[nodiscard]] static String ExtensionChemin(StringView AChemin);

 protected:
  // Sets the response's cache life in days and its Expires from the
  // program's date.
  void DureeCache(TEchangeConnexionHttp& AEchange, int32_t AJours) const;

 private:
  TDateTime FDateApplication = 0;
};

class TTraitementRequeteFichierHttpPublie : public TTraitementRequeteFichierHttp {
 public:
  // AConteneurProjetsHttp: not owned, may be nil (every file then 404).
  explicit TTraitementRequeteFichierHttpPublie(TConteneurProjetsHttp* AConteneurProjetsHttp);

  // The address check, then 404 unless the container has the file.
  [[nodiscard]] bool Verifier(TEchangeConnexionHttp& AEchange) override;
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

 private:
  TConteneurProjetsHttp* const FConteneurProjetsHttp;
};

// The requests whose relative URL begins with "/FichiersRessource/", in any
// case.
class TFiltreRequeteFichiersDll final : public TFiltreTraitementRequeteHttp {
 public:
  explicit TFiltreRequeteFichiersDll(TypeGenreRequeteHttp AGenreRequete = GRH_Get)
      : TFiltreTraitementRequeteHttp(AGenreRequete) {}
  [[nodiscard]] bool EstConcernePar(TEchangeConnexionHttp& AEchange, const String& AUrlRelative) override;
};

class TTraitementRequeteFichiersDll : public TTraitementRequeteFichierHttp {
 public:
  // A resource served, as the cache keeps it.
  struct TRessourceEnCache {
    std::span<const uint8_t> Octets;
    String ETag;  // MD5, 32 upper-case hexadecimal digits
  };

  // AConteneurProjetsHttp: not owned, may be nil (every file then 404).
  explicit TTraitementRequeteFichiersDll(TConteneurProjetsHttp* AConteneurProjetsHttp);

  // Any failure answers 404.
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

  // The resources served so far, by resource name.
  const std::map<String, TRessourceEnCache>& GetCacheImages() const { return FCacheImages; }

 private:
  void ComposerReponseRessource(TEchangeConnexionHttp& AEchange);

  TConteneurProjetsHttp* const FConteneurProjetsHttp;
  std::map<String, TRessourceEnCache> FCacheImages;
};

}  // namespace ql
