// The file layer of the user base: the NetBase file object of a
// TNetBaseUTI, under the extension ".profils". Its parameters section is
// written empty; in a file older than version 10 it holds the obsolete
// password-entry parameters ("PSM"), which are read and dropped so that
// such files still load.
//
//   IPtr<TNetFichierParametresUtilisateurs> fichier =
//       TNetFichierParametresUtilisateurs::Creer(netBase, liste, netBase.GetContexteSerialisation());
#pragma once

#include "data/fichiers/FichierNetBase.h"
#include "data/format/I_NetFormatter.h"
#include "data/transactions/NetParametresBase.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TNetBaseUTI;

inline constexpr char16_t kExtensionFichierProfils[] = u".profils";
// The extension of the timestamped copies of a user-base file.
inline constexpr char16_t kExtensionCopieFichierProfils[] = u".xprofils";
// The name of the obsolete password-entry parameters item.
inline constexpr char16_t kNomParametresSaisieMotsDePasse[] = u"PSM";

// The user base as its file object and formatters see it: what a header
// written by the base holds (version to write, owning product, the
// application's kind and country, the secret of the base's cipher, its
// identifier and flags), what a header read gives it back, and the item
// each "DATA" block is read into.
class TVueFichierNetBaseUTI : public TImplemente<TObjetInterfacable, IBaseNetFormatter> {
  QL_CLASSE(TVueFichierNetBaseUTI, TObjetInterfacable)

 public:
  // ABase is not held: it owns the file object that holds this view.
  explicit TVueFichierNetBaseUTI(TNetBaseUTI& ABase) : TImplemente(true), FBase(ABase) {}

  TypeVersion GetVersionCourante() override;
  uint8_t GetProduitEcrivain() override;
  uint8_t GetGenreLogicielEcrivain() override;
  uint8_t GetPaysDistribution() override;
  IPtr<IGestionSecretChiffrementSymetrique> GetFournisseurSecret() override;
  bool EcritureEnCopie() override;
  int32_t GetNombreNetDonneesNommees() override;
  String GetIdentifiantBase() override;
  uint32_t GetDrapeauxEntete() override;
  void VerifierDrapeauxEntete() override;
  void RecevoirEntete(const TypeEnteteLuNetBase& AEntete) override;
  TCustomNetDonnee* TrouverNetDonneeALire(const String& ANom) override;

 private:
  TNetBaseUTI& FBase;
};

class TNetFichierParametresUtilisateurs : public TFichierNetBase {
  QL_CLASSE(TNetFichierParametresUtilisateurs, TFichierNetBase)

 public:
  // The file object of ABase (not held: it owns the file object), with its
  // formatter classes and serialization context.
  static IPtr<TNetFichierParametresUtilisateurs> Creer(TNetBaseUTI& ABase, IPtr<IListeNetFormatterClass> AListe,
                                                       IPtr<IContexteSerialisation> AContexte);
  TNetFichierParametresUtilisateurs(IPtr<TVueFichierNetBaseUTI> AVue, TNetBaseUTI& ABase,
                                    IPtr<IListeNetFormatterClass> AListe, IPtr<IContexteSerialisation> AContexte);

  TNetBaseUTI& GetNetBase() const { return FNetBase; }

  // A file read from a version below 10: its "PSM" item, read and dropped
  // (TNetParametresSaisieMotsDePasseAvantV10); from version 10 on, nothing.
  void LireParametres(IFormatter& AFormateur) override;
  // Nothing: the section is written empty.
  void EcrireParametres(IFormatter&) override {}

 private:
  IPtr<TVueFichierNetBaseUTI> FVue;
  TNetBaseUTI& FNetBase;
};

// The obsolete password-entry parameters of files older than version 10:
// the item name "PSM" (EExceptionLectureFichier "Nom de paramètres de base
// incorrect (décalage ?)" for another name), then the values of the layout of
// the base's data version, read and dropped.
class TNetParametresSaisieMotsDePasseAvantV10 : public TNetParametresBase {
  QL_CLASSE(TNetParametresSaisieMotsDePasseAvantV10, TNetParametresBase)

 public:
  explicit TNetParametresSaisieMotsDePasseAvantV10(TNetBaseUTI& ABase);

  void Lire(IFormatter& AFormateur) override;

 private:
  TNetBaseUTI& FNetBaseUTI;
};

}  // namespace ql
