// What each kind of session tells about its party: one information object
// per session, in its permanent extensions under its interface.
#pragma once

#include <cstdint>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(InformationsSession_RS_EspaceAdministratif, u"Administratif")
QL_RESOURCESTRING(InformationsSession_RS_EspaceEnseignant, u"Enseignant")
QL_RESOURCESTRING(InformationsSession_RS_EspaceVieScolaire, u"Vie Scolaire")

// The space kind of an executable client: "Administratif" (0), "Enseignant"
// (1), "Vie Scolaire" (2), "???" otherwise.
String LibelleGenreEspace(uint8_t AGenreEspace);

struct IInformationsSessionApplicative : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{76A9EDBD-EE28-45B0-A161-A154380EED4D}");
  virtual TypeProduitQuorlane GetGenreProduit() = 0;
  virtual TypeGenreApplicationQuorlane GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
};

struct IInformationsSessionClientExecutable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A0C68666-248B-4A29-BFD0-222A243F4864}");
  virtual TypeProduitQuorlane GetGenreProduit() = 0;
  virtual TypeGenreApplicationQuorlane GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
  // The client's connection flag: the space kind of LibelleGenreEspace.
  virtual uint8_t GetIndicateurConnexion() = 0;
  // The client's host name, "localhost" for the controller's own machine.
  virtual String GetHoteClient() = 0;
  virtual bool GetIdentifiantConnu() = 0;
  virtual TGUID GetIdentifiant() = 0;
  // Stores AIdentifiant and marks it known.
  virtual void SetIdentifiant(const TGUID& AIdentifiant) = 0;
  // Marks the client as the login gateway AIdentifiantPasserelle (it relays
  // the logins of its own clients).
  virtual void DefinirPasserelleLogin(const TGUID& AIdentifiantPasserelle) = 0;
  // True with its gateway identifier when the client is a login gateway.
  [[nodiscard]] virtual bool TryGetPasserelleLogin(TGUID& AIdentifiantPasserelle) = 0;
};

struct IInformationsSessionClientHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{99B1762A-5A9B-4344-A220-A40164787372}");
  virtual String GetNomEspace() = 0;
};

struct IInformationsSessionApi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D2C1951F-616C-46F5-A230-ACFB7EE466B1}");
  virtual TypeProduitQuorlane GetGenreProduit() = 0;
};

class TInformationsSessionApplicative : public TImplemente<TObjetInterfacable, IInformationsSessionApplicative> {
  QL_CLASSE(TInformationsSessionApplicative, TObjetInterfacable)

 public:
  TInformationsSessionApplicative(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                                  TypeVersion AVersion)
      : TImplemente(true), FProduit(AProduit), FGenre(AGenre), FVersion(std::move(AVersion)) {}
  TypeProduitQuorlane GetGenreProduit() override { return FProduit; }
  TypeGenreApplicationQuorlane GetGenreApplication() override { return FGenre; }
  TypeVersion GetVersion() override { return FVersion; }

 private:
  TypeProduitQuorlane FProduit;
  TypeGenreApplicationQuorlane FGenre;
  TypeVersion FVersion;
};

// The seven values of an executable client, in the order of their reads,
// then its login-gateway mark.
struct TypeInformationsClientExecutable {
  TypeProduitQuorlane Produit = PQL_NONASSIGNE;
  TypeGenreApplicationQuorlane GenreApplication = KAP_Monoposte;
  TypeVersion Version;
  uint8_t IndicateurConnexion = 0;
  String HoteClient;
  bool IdentifiantConnu = false;
  TGUID Identifiant;
  // Set once the client announces itself as a login gateway.
  bool PasserelleLogin = false;
  TGUID IdentifiantPasserelleLogin;
};

class TInformationsSessionClientExecutable
    : public TImplemente<TObjetInterfacable, IInformationsSessionClientExecutable> {
  QL_CLASSE(TInformationsSessionClientExecutable, TObjetInterfacable)

 public:
  explicit TInformationsSessionClientExecutable(TypeInformationsClientExecutable AInformations)
      : TImplemente(true), F(std::move(AInformations)) {}
  TypeProduitQuorlane GetGenreProduit() override { return F.Produit; }
  TypeGenreApplicationQuorlane GetGenreApplication() override { return F.GenreApplication; }
  TypeVersion GetVersion() override { return F.Version; }
  uint8_t GetIndicateurConnexion() override { return F.IndicateurConnexion; }
  String GetHoteClient() override { return F.HoteClient; }
  bool GetIdentifiantConnu() override { return F.IdentifiantConnu; }
  TGUID GetIdentifiant() override { return F.Identifiant; }
  void SetIdentifiant(const TGUID& AIdentifiant) override {
    F.Identifiant = AIdentifiant;
    F.IdentifiantConnu = true;
  }
  void DefinirPasserelleLogin(const TGUID& AIdentifiantPasserelle) override {
    F.IdentifiantPasserelleLogin = AIdentifiantPasserelle;
    F.PasserelleLogin = true;
  }
  [[nodiscard]] bool TryGetPasserelleLogin(TGUID& AIdentifiantPasserelle) override {
    AIdentifiantPasserelle = F.PasserelleLogin ? F.IdentifiantPasserelleLogin : TGUID{};
    return F.PasserelleLogin;
  }

 private:
  TypeInformationsClientExecutable F;
};

class TInformationsSessionClientHttp : public TImplemente<TObjetInterfacable, IInformationsSessionClientHttp> {
  QL_CLASSE(TInformationsSessionClientHttp, TObjetInterfacable)

 public:
  explicit TInformationsSessionClientHttp(String ANomEspace) : TImplemente(true), FNomEspace(std::move(ANomEspace)) {}
  String GetNomEspace() override { return FNomEspace; }

 private:
  String FNomEspace;
};

class TInformationsSessionApi : public TImplemente<TObjetInterfacable, IInformationsSessionApi> {
  QL_CLASSE(TInformationsSessionApi, TObjetInterfacable)

 public:
  explicit TInformationsSessionApi(TypeProduitQuorlane AProduit) : TImplemente(true), FProduit(AProduit) {}
  TypeProduitQuorlane GetGenreProduit() override { return FProduit; }

 private:
  TypeProduitQuorlane FProduit;
};

}  // namespace ql
