// The journals of an HTTP server's exchanges, which an administrator reads
// in a browser:
// - TJournalHttpCommun: one file a day or a month, named by a prefix and
//   the local date; its files may end with a closing text that each new
//   line moves down, so that a file is whole after every line;
// - TJournalHttp: an XML journal, whose files open with the declaration,
//   the instruction naming its stylesheet ("Journaux/<name>.xsl", served
//   from the program's resources) and the element <name>, which every line
//   closes;
// - TJournalHttpEvenements: one element "E" for each response;
//   TJournalHttpEvenementsStats, the same whose day files join the hosting
//   statistics export;
// - TTraceHttpCommun: a plain-text trace of the requests. Credentials never
//   reach it: the values of the headers that carry them (the administration
//   session's included) are masked as the web layer does (EstEnteteSecretHttp),
//   so are the secret parameters of the query and of the Referer's
//   (MasquerParametresSecretsHttp), and a body is replaced by its size.
//
// Writes never raise; lines from several threads stay whole (the base's
// lock).
#pragma once

#include <cstdint>

#include "web/http/I_JournalHttp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"

namespace ql {

QL_RESOURCESTRING(JournauxHttp_RS_CorpsRequete_D, u"Corps de la requête : %d octets")

class TJournalHttpCommun : public TJournalHttpPeriodiqueSimple {
  QL_CLASSE(TJournalHttpCommun, TJournalHttpPeriodiqueSimple)

 public:
  // AChemin: the folder, "/" and the extension with its dot. AQuotidien:
  // one file a day (else a month); AModeDuree 1 frees the journal with its
  // last reference; ATailleMaxMo: the size limit of its files (0: none).
  // Created inactive.
  TJournalHttpCommun(String ANom, String AChemin, uint8_t AQuotidien, uint8_t AModeDuree, int32_t ATailleMaxMo,
                     uint8_t AOption, String APrefixe);

  // The file of the local date now: folder, prefix, "yyyy-mm-dd" or
  // "yyyy-mm", extension.
  String GetNomFichier() override;
  const String& GetPrefixe() const { return FPrefixe; }

 protected:
  // The text that ends each file (empty: none).
  virtual String TexteFermeture() { return {}; }
  // The line, over the previous closing text and followed by it; errors
  // swallowed.
  void EcrireLigne(StringView ATexte) override;
  // The file of the local date of a UTC timestamp.
  String NomFichierA(int64_t AHorodatageUtcMs) const;
  // The local time now, "hh:nn:ss".
  String HeureCourante() const;

 private:
  const String FPrefixe;
};

class TJournalHttp : public TJournalHttpCommun {
  QL_CLASSE(TJournalHttp, TJournalHttpCommun)

 public:
  // AEnteteSupplementaire, when not empty, follows the opening element on a
  // line of its own. The name must be an XML name: it is the root element's.
  TJournalHttp(String ANom, String AChemin, StringView AEnteteSupplementaire, uint8_t AQuotidien,
               uint8_t AModeDuree, int32_t ATailleMaxMo, uint8_t AOption, String APrefixe);

  String GetTypeMime() override { return u"application/xml"; }

 protected:
  // CR LF and the closing element.
  String TexteFermeture() override { return FFermeture; }

 private:
  const String FFermeture;
};

class TJournalHttpEvenements : public TImplemente<TJournalHttp, IJournalHttp> {
  QL_CLASSE(TJournalHttpEvenements, TJournalHttp)

 public:
  using TImplemente::TImplemente;

  // The listening events and the responses.
  [[nodiscard]] bool AccepteEvenement(const TEvenementHttp& AEvenement) override;
  // A response gives one element (unless its tracking record asks to
  // ignore it), then its tracking record is reset; nothing for the others.
  void EnregistrerEvenement(TEvenementHttp& AEvenement) override;

  // The element of a response: "<E" and its attributes, " />".
  String ElementReponse(const TEchangeConnexionHttp& AEchange) const;
};

class TJournalHttpEvenementsStats : public TImplemente<TJournalHttpEvenements, IFournisseurLogStatistiques> {
  QL_CLASSE(TJournalHttpEvenementsStats, TJournalHttpEvenements)

 public:
  TJournalHttpEvenementsStats(String ANom, String AChemin, StringView AEnteteSupplementaire, String ANomDossierStats,
                              uint8_t AQuotidien, uint8_t AModeDuree, int32_t ATailleMaxMo, uint8_t AOption,
                              String APrefixe);

  // The file of the local date ANbJours days before now.
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override;
  String GetNomDossier() override { return FNomDossierStats; }

 private:
  const String FNomDossierStats;
};

class TTraceHttpCommun : public TImplemente<TJournalHttpCommun, IJournalHttp> {
  QL_CLASSE(TTraceHttpCommun, TJournalHttpCommun)

 public:
  using TImplemente::TImplemente;

  // A request's line and headers, and its body.
  [[nodiscard]] bool AccepteEvenement(const TEvenementHttp& AEvenement) override;
  // Nothing for a request whose parameter "n" is "Traces" (any case): the
  // trace's own page. A request gives a marker line with the time and the
  // exchange's number, then its request line (secret query parameters
  // masked); a POST adds one write of its headers ("name : value" lines;
  // credentials masked). A body part gives one line with its size.
  void EnregistrerEvenement(TEvenementHttp& AEvenement) override;
};

}  // namespace ql
