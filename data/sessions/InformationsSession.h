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
  virtual TypeProduitQuorlane GetProduit() = 0;
  virtual TypeGenreApplicationQuorlane GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
};

struct IInformationsSessionClientExecutable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A0C68666-248B-4A29-BFD0-222A243F4864}");
  virtual TypeProduitQuorlane GetProduit() = 0;
  virtual TypeGenreApplicationQuorlane GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
  virtual uint8_t GetGenreEspace() = 0;
  virtual String GetNomPoste() = 0;
  virtual bool GetConnexionDirecte() = 0;
  virtual TGUID GetIdentifiantPasserelle() = 0;
};

struct IInformationsSessionClientHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{99B1762A-5A9B-4344-A220-A40164787372}");
  virtual String GetNomEspace() = 0;
};

struct IInformationsSessionApi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D2C1951F-616C-46F5-A230-ACFB7EE466B1}");
  virtual TypeProduitQuorlane GetProduit() = 0;
};

class TInformationsSessionApplicative : public TImplemente<TObjetInterfacable, IInformationsSessionApplicative> {
  QL_CLASSE(TInformationsSessionApplicative, TObjetInterfacable)

 public:
  TInformationsSessionApplicative(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                                  TypeVersion AVersion)
      : TImplemente(true), FProduit(AProduit), FGenre(AGenre), FVersion(std::move(AVersion)) {}
  TypeProduitQuorlane GetProduit() override { return FProduit; }
  TypeGenreApplicationQuorlane GetGenreApplication() override { return FGenre; }
  TypeVersion GetVersion() override { return FVersion; }

 private:
  TypeProduitQuorlane FProduit;
  TypeGenreApplicationQuorlane FGenre;
  TypeVersion FVersion;
};

// The seven values of an executable client, in the order of their reads.
struct TypeInformationsClientExecutable {
  TypeProduitQuorlane Produit = PQL_NONASSIGNE;
  TypeGenreApplicationQuorlane GenreApplication = KAP_Monoposte;
  TypeVersion Version;
  uint8_t GenreEspace = 0;
  String NomPoste;
  bool ConnexionDirecte = false;
  TGUID IdentifiantPasserelle;
};

class TInformationsSessionClientExecutable
    : public TImplemente<TObjetInterfacable, IInformationsSessionClientExecutable> {
  QL_CLASSE(TInformationsSessionClientExecutable, TObjetInterfacable)

 public:
  explicit TInformationsSessionClientExecutable(TypeInformationsClientExecutable AInformations)
      : TImplemente(true), F(std::move(AInformations)) {}
  TypeProduitQuorlane GetProduit() override { return F.Produit; }
  TypeGenreApplicationQuorlane GetGenreApplication() override { return F.GenreApplication; }
  TypeVersion GetVersion() override { return F.Version; }
  uint8_t GetGenreEspace() override { return F.GenreEspace; }
  String GetNomPoste() override { return F.NomPoste; }
  bool GetConnexionDirecte() override { return F.ConnexionDirecte; }
  TGUID GetIdentifiantPasserelle() override { return F.IdentifiantPasserelle; }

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
  TypeProduitQuorlane GetProduit() override { return FProduit; }

 private:
  TypeProduitQuorlane FProduit;
};

}  // namespace ql
