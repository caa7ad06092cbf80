// The parameters of a system service: given whole by the caller
// (TParametresServiceNTStd), or, for the controller, an identifier and a
// title formed from prefixes, the application's version and its executable's
// path (TParametresServicesNTMonoServeur), so that several installed copies
// get distinct service names.
#pragma once

#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/boucle/GestionArretApp.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/servicesnt/I_ParametresServiceNT.h"

namespace ql {

class TParametresServiceNT : public TImplemente<TObjetInterfacable, IParametresServicesNT> {
  QL_CLASSE(TParametresServiceNT, TObjetInterfacable)

 public:
  String GetIdentifiant() override { return FIdentifiant; }
  String GetTitre() override = 0;
  String GetDescription() override { return FDescription; }
  String GetExecutable() override { return FExecutable; }
  String GetParametresLigneDeCommande() override { return FParametresLigneDeCommande; }
  std::vector<String> GetDependances() override { return FDependances; }
  TypeLoginOffusque GetLogin() override { return FLogin; }
  TypeMotDePasseOffusque GetMotDePasse() override { return FMotDePasse; }
  // Forwards to the stop manager as the system's shut-down event.
  void DemanderArret() override;

 protected:
  TParametresServiceNT(IPtr<IGestionArretApp> AGestionArret, String AIdentifiant, String ADescription,
                       String AExecutable, String AParametresLigneDeCommande, std::vector<String> ADependances,
                       TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse);

 private:
  const IPtr<IGestionArretApp> FGestionArret;
  const String FIdentifiant;
  const String FDescription;
  const String FExecutable;
  const String FParametresLigneDeCommande;
  const std::vector<String> FDependances;
  const TypeLoginOffusque FLogin;
  const TypeMotDePasseOffusque FMotDePasse;
};

// Every value given by the caller, stored unchanged.
class TParametresServiceNTStd : public TParametresServiceNT {
  QL_CLASSE(TParametresServiceNTStd, TParametresServiceNT)

 public:
  TParametresServiceNTStd(IPtr<IGestionArretApp> AGestionArret, String AIdentifiant, String ATitre,
                          String ADescription, String AExecutable, String AParametresLigneDeCommande,
                          std::vector<String> ADependances, TypeLoginOffusque ALogin,
                          TypeMotDePasseOffusque AMotDePasse);

  String GetTitre() override { return FTitre; }

 private:
  const String FTitre;
};

// The identifier "<prefix><V1><V2>Service<K>" and the title
// "<prefix> <V1><V2> (<K>)": V1 and V2 the application's principal version,
// K the checksum of the lower-cased executable path in upper-case
// hexadecimal. No command-line parameters.
class TParametresServicesNTMonoServeur : public TParametresServiceNT {
  QL_CLASSE(TParametresServicesNTMonoServeur, TParametresServiceNT)

 public:
  TParametresServicesNTMonoServeur(IInformationApplication& AInformation, IPtr<IGestionArretApp> AGestionArret,
                                   StringView APrefixeIdentifiant, StringView APrefixeTitre, String ADescription,
                                   String AExecutable, std::vector<String> ADependances, TypeLoginOffusque ALogin,
                                   TypeMotDePasseOffusque AMotDePasse);

  String GetTitre() override { return FTitre; }

 private:
  struct TNoms {
    String Identifiant;
    String Titre;
  };
  static TNoms Noms(IInformationApplication& AInformation, StringView APrefixeIdentifiant, StringView APrefixeTitre,
                    StringView AExecutable);
  TParametresServicesNTMonoServeur(IPtr<IGestionArretApp> AGestionArret, TNoms ANoms, String ADescription, String AExecutable, std::vector<String> ADependances,
                                   TypeLoginOffusque ALogin, TypeMotDePasseOffusque AMotDePasse);

  const String FTitre;
};

// The prefixes the controller names its service with.
inline constexpr char16_t kPrefixeIdentifiantServiceControleur[] = u"CTRLKX";
inline constexpr char16_t kPrefixeTitreServiceControleur[] = u"Ctrl KX";

}  // namespace ql
