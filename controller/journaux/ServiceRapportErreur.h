// The error-report service: one report to the maker, made of what the
// program is (given at creation) and what happened (given when sending).
//
// For now the service keeps the report it was given and sends nothing; the
// mail subsystem's service, which builds the XML report and posts it, takes
// its place behind IServiceRapportErreur.
#pragma once

#include <cstdint>
#include <utility>

#include "comm/http/I_SessionsClientsHttp.h"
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
  String Version;
  String Plateforme;
  String AdresseException;
};

// What happened.
struct TypeEnvoiRapportErreur {
  TDateTime Date = 0;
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

class TServiceRapportErreur : public TImplemente<TObjetInterfacable, IServiceRapportErreur> {
  QL_CLASSE(TServiceRapportErreur, TObjetInterfacable)

 public:
  explicit TServiceRapportErreur(TypeCreationServiceRapportErreur ACreation)
      : TImplemente(true), FCreation(std::move(ACreation)) {}

  // Keeps the report.
  void Envoyer(const TypeEnvoiRapportErreur& AEnvoi) override {
    FEnvoi = AEnvoi;
    FEnvoye = true;
  }

  const TypeCreationServiceRapportErreur& Creation() const { return FCreation; }
  const TypeEnvoiRapportErreur& Envoi() const { return FEnvoi; }
  bool Envoye() const { return FEnvoye; }

 private:
  TypeCreationServiceRapportErreur FCreation;
  TypeEnvoiRapportErreur FEnvoi;
  bool FEnvoye = false;
};

}  // namespace ql
