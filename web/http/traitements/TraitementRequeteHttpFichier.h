// TTraitementRequeteHttpFichier: the base of the handlers that answer with
// the content of a file. EnvoyerFichier sends the file a derived handler
// opens (OuvrirFichier) with the media type of its extension and its
// last-modification date, answers 304 when the client's copy is current
// and 404 when there is no file, and names a download when the request's
// URL names a folder (a path ending with "/"). A derived handler decides
// where the file comes from and whether the answer may be cached.
//
// Dates are compared to the second, as HTTP writes them: a client sending
// back the Last-Modified it was given gets 304. The download name keeps
// ASCII only: each byte of the UTF-8 name outside printable ASCII, and the
// double quote, is written "?", so that no name breaks the header.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/base/Chaine.h"
#include "framework/valeurs/Type_DateTime.h"
#include "web/http/EchangeServeurHttp.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

// The longest extension looked up in the media types.
inline constexpr std::size_t kLongueurMaxExtensionFichierHttp = 20;

class TTraitementRequeteHttpFichier : public TTraitementRequeteHttp {
 public:
  using TTraitementRequeteHttp::TTraitementRequeteHttp;

  // Whether the file dated ADateFichier (local time) must be sent: true
  // without If-Modified-Since or when it cannot be read as an RFC 1123
  // date; else true only when the file is later, to the second.
  [[nodiscard]] virtual bool ModifieDepuis(TEchangeConnexionHttp& AEchange, TDateTime ADateFichier);
  // The media type of an extension (without its dot) from the common table.
  [[nodiscard]] virtual String TypeMimeExtension(StringView AExtension);
  virtual void AffecterTypeContenu(TEchangeConnexionHttp& AEchange, StringView ATypeMime);
  // Called at the end of every EnvoyerFichier.
  virtual void TerminerEnvoi(TEchangeConnexionHttp& AEchange);
  // The file of the request, open, with its date (local time) and its
  // name; nothing when there is none. None here. It is streamed to the
  // client, never read whole, unless the response is compressed.
  [[nodiscard]] virtual std::optional<TFichierReponseHttp> OuvrirFichier(TEchangeConnexionHttp& AEchange,
                                                                        TDateTime& ADateFichier,
                                                                        String& ANomFichier);
  // Forbids caching ("no-cache").
  virtual void ReponseCachable(TEchangeConnexionHttp& AEchange, const String& ANomFichier);

  // Answers with the file of OuvrirFichier, when the status is still 200
  // and the response holds nothing yet; TerminerEnvoi in every case.
  void EnvoyerFichier(TEchangeConnexionHttp& AEchange);

  // The ordinary file at APath, open with its size at the opening, its
  // last write in local time and its name (the path); nothing when it
  // cannot be opened. Other writers may keep writing it meanwhile: the
  // bytes sent are those of that size.
  [[nodiscard]] static std::optional<TFichierReponseHttp> OuvrirFichierDisque(StringView AChemin,
                                                                             TDateTime& ADateFichier,
                                                                             String& ANomFichier);
  // The request's path relative to the publication root, every "\" read as
  // "/", then URL-decoded.
  [[nodiscard]] static String CheminDepuisUrl(const TEchangeConnexionHttp& AEchange);
  // "attachment; filename=" and the name in double quotes, in ASCII (see
  // above).
  [[nodiscard]] static String ContentDispositionPieceJointe(StringView ANomFichier);
};

}  // namespace ql
