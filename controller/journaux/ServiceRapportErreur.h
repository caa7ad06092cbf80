// The error-report service: one report to the maker, made of what the
// program is (given at creation) and what happened (given when sending).
//
// The report is an XML document "RapportErreur" posted once on a worker
// thread (application/xml, UTF-8); the answer is ignored.
#pragma once

#include <cstdint>
#include <utility>

#include <exception>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "comm/http/RequeteHttpThreadSecondaire.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

// What the program is.
struct TypeCreationServiceRapportErreur {
  IPtr<ISessionsClientsHttp> SessionsHttp;
  String IdProduit;
  String CodeGenreApplication;
  String CodePays;
  String Version;  // the numbers joined by "."
  String Plateforme;  // "32bit" or "64bit"
  String AdresseException;
};

// What happened.
struct TypeEnvoiRapportErreur {
  TDateTime Date = 0;  // local time
  String IdClient;
  String NomPoste;
  String VersionOS;
  String NomClasse;
  String Message;
  String AffichageCourant;
  char16_t SeparateurDecimal = u',';
  String Commentaire;
  bool AdministrateurLocal = false;
  bool DisqueReseau = false;
};

struct IServiceRapportErreur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{54B51A1A-5F53-43CE-9279-835F4FDBB921}");

  // Sends one report; a failure raises (the caller swallows it).
  virtual void Envoyer(const TypeEnvoiRapportErreur& AEnvoi) = 0;
};

// The maker's error-report page is not built in: a report goes only to the
// address of the options' "RapportErreurTest" group when it is active.
// Without an address the report is kept and nothing is sent.
class TServiceRapportErreur : public TImplemente<TServiceRequeteHttpThreadSecondaire, IServiceRapportErreur> {
  QL_CLASSE(TServiceRapportErreur, TServiceRequeteHttpThreadSecondaire)

 public:
  // AUrl: the report's address; empty: the options' test address when
  // active, else none.
  explicit TServiceRapportErreur(TypeCreationServiceRapportErreur ACreation, String AUrl = String());
  ~TServiceRapportErreur() override;

  // Keeps the report, builds its document and posts it once on a worker
  // thread; the answer is not read and failures are dropped.
  void Envoyer(const TypeEnvoiRapportErreur& AEnvoi) override;

  const TypeCreationServiceRapportErreur& Creation() const { return FCreation; }
  const TypeEnvoiRapportErreur& Envoi() const { return FEnvoi; }
  bool Envoye() const { return FEnvoye; }

  // The request's time-outs (ms; 0: the system's); the defaults are 0,
  // 60000, 30000 and 30000.
  void SetTimeOuts(int32_t AResolutionMs, int32_t AConnexionMs, int32_t AEnvoiMs, int32_t AReceptionMs);

 protected:
  void SurFinRequete(const std::exception_ptr&, const std::vector<uint8_t>&) override {}

 private:
  TypeCreationServiceRapportErreur FCreation;
  TypeEnvoiRapportErreur FEnvoi;
  bool FEnvoye = false;
  String FUrl;
  int32_t FTimeOutResolutionMs = 0;
  int32_t FTimeOutConnexionMs = 60000;
  int32_t FTimeOutEnvoiMs = 30000;
  int32_t FTimeOutReceptionMs = 30000;
};

// The report's document "RapportErreur" (Commentaire without "<", ">" nor
// "'"; DateMachine local with its offset, "Z" when zero).
TDocumentDOM DocumentRapportErreur(const TypeCreationServiceRapportErreur& ACreation,
                                   const TypeEnvoiRapportErreur& AEnvoi, bool ADebug);

}  // namespace ql
