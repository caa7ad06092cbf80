/*
 * Connects the user base to the generic file layer. While a file is written, the view answers the
 * formatter's questions about the header from the base. While one is read, it stores the header
 * values back into the base and finds by name the item that receives each data block. The
 * parameters section matters only for files older than version 10, whose obsolete item is parsed
 * to move the stream past it.
 */
#include "controller/baseutilisateurs/fichier/NetFichierParametresUtilisateurs.h"

#include <utility>

#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/chiffrement/I_ChiffreurBase.h"

namespace ql {

// ---- TVueFichierNetBaseUTI ----

TypeVersion TVueFichierNetBaseUTI::GetVersionCourante() { return FBase.GetVersionCourante(); }

uint8_t TVueFichierNetBaseUTI::GetProduitEcrivain() { return static_cast<uint8_t>(FBase.GetProduit()); }

uint8_t TVueFichierNetBaseUTI::GetGenreLogicielEcrivain() {
  const IPtr<IInformationApplication> information = FBase.GetInformation();
  // A base without application information is written as the controller's, so the header still
  // gets a valid kind.
  return static_cast<uint8_t>(information ? information->GenreApplication() : KAP_Controleur);
}

uint8_t TVueFichierNetBaseUTI::GetPaysDistribution() {
  const IPtr<IInformationApplication> information = FBase.GetInformation();
  // Same fallback as for the software kind: without application information the country is FRANCE.
  return static_cast<uint8_t>(information ? information->Pays() : FRANCE);
}

IPtr<IGestionSecretChiffrementSymetrique> TVueFichierNetBaseUTI::GetFournisseurSecret() {
  const IPtr<IChiffreurBase>& chiffreur = FBase.GetChiffreurBase();
  // A base without a cipher yields a null secret provider, which the caller has to expect.
  return chiffreur ? chiffreur->GetGestionSecret() : nullptr;
}

bool TVueFichierNetBaseUTI::EcritureEnCopie() { return FBase.EtatInclus(kEtatNetBaseEcritureCopie); }

int32_t TVueFichierNetBaseUTI::GetNombreNetDonneesNommees() {
  // The cast gives null when the base has no file object or has one of another class; the count is
  // then 0.
  const auto* fichier = dynamic_cast<const TFichierNetBase*>(FBase.GetFichier().Get());
  return fichier != nullptr ? static_cast<int32_t>(fichier->GetNetDonnees().size()) : 0;
}

String TVueFichierNetBaseUTI::GetIdentifiantBase() { return FBase.GetIdentifiant(); }

uint32_t TVueFichierNetBaseUTI::GetDrapeauxEntete() { return FBase.GetDrapeauxEntete(); }

void TVueFichierNetBaseUTI::VerifierDrapeauxEntete() { FBase.VerifierDrapeauxEntete(); }

void TVueFichierNetBaseUTI::RecevoirEntete(const TypeEnteteLuNetBase& AEntete) {
  // Only the identifier and the flags go back into the base from here; GetIdentifiantBase and
  // GetDrapeauxEntete then return them for the next header written.
  FBase.SetIdentifiant(AEntete.IdentifiantBase);
  FBase.SetDrapeauxEntete(AEntete.Flags);
}

TCustomNetDonnee* TVueFichierNetBaseUTI::TrouverNetDonneeALire(const String& ANom) {
  return FBase.ChercherNetDonnee(ANom);
}

// ---- TNetFichierParametresUtilisateurs ----

IPtr<TNetFichierParametresUtilisateurs> TNetFichierParametresUtilisateurs::Creer(
    TNetBaseUTI& ABase, IPtr<IListeNetFormatterClass> AListe, IPtr<IContexteSerialisation> AContexte) {
  // The view is created first because the file object's constructor needs it. Both keep a plain
  // reference to ABase, which must therefore outlive them.
  return ql::Creer<TNetFichierParametresUtilisateurs>(ql::Creer<TVueFichierNetBaseUTI>(ABase), ABase,
                                                      std::move(AListe), std::move(AContexte));
}

// The base class is initialized before the members, so AVue.Get() is read while AVue still holds
// the view; the move into FVue comes afterwards and keeps that same view alive for the file
// object.
TNetFichierParametresUtilisateurs::TNetFichierParametresUtilisateurs(IPtr<TVueFichierNetBaseUTI> AVue,
                                                                     TNetBaseUTI& ABase,
                                                                     IPtr<IListeNetFormatterClass> AListe,
                                                                     IPtr<IContexteSerialisation> AContexte)
    : TFichierNetBase(AVue.Get(), std::move(AListe), std::move(AContexte), kExtensionFichierProfils),
      FVue(std::move(AVue)),
      FNetBase(ABase) {}

void TNetFichierParametresUtilisateurs::LireParametres(IFormatter& AFormateur) {
  // The bound is exclusive: a 9.x file goes on to read the item, while a file of version 10
  // returns with the stream untouched.
  if (TypeVersion::Comparer(FNetBase.GetVersionFichierLu(), TypeVersion::Create({10})) >= 0) return;
  const IPtr<TNetParametresSaisieMotsDePasseAvantV10> parametres =
      ql::Creer<TNetParametresSaisieMotsDePasseAvantV10>(FNetBase);
  parametres->Lire(AFormateur);
}

// ---- TNetParametresSaisieMotsDePasseAvantV10 ----

TNetParametresSaisieMotsDePasseAvantV10::TNetParametresSaisieMotsDePasseAvantV10(TNetBaseUTI& ABase)
    : TNetParametresBase(&ABase, kNomParametresSaisieMotsDePasse, nullptr), FNetBaseUTI(ABase) {}

void TNetParametresSaisieMotsDePasseAvantV10::Lire(IFormatter& AFormateur) {
  // The item name precedes the values, so the base reads and checks it before any value is
  // consumed.
  TNetParametresBase::Lire(AFormateur);
  const TypeVersion& version = FNetBaseUTI.GetVersionDonnees();
  // Strictly below: for version 8.0.1, avant({8, 0, 1}) is false and the later layout applies.
  const auto avant = [&version](std::initializer_list<uint32_t> ANumeros) {
    return TypeVersion::Comparer(version, TypeVersion::Create(ANumeros)) < 0;
  };
  // From here the reads must follow the stored layout exactly in type, order and number, since one
  // value too many or too few would shift everything read after this item. Version 6.0.0 stops
  // after two values, 7.0 after four and 8.0.0 after six.
  if (!avant({10})) return;
  // The values are dropped: only their layout matters.
  static_cast<void>(AFormateur.LireInteger());
  static_cast<void>(AFormateur.LireCardinal());
  if (avant({6, 0, 1})) return;
  static_cast<void>(AFormateur.LireInteger());
  if (avant({8, 0, 0})) {
    static_cast<void>(AFormateur.LireBooleen());
    return;
  }
  if (avant({8, 0, 1})) {
    static_cast<void>(AFormateur.LireBooleen());
    static_cast<void>(AFormateur.LireBooleen());
    static_cast<void>(AFormateur.LireCardinal());
    return;
  }
  // Layout from 8.0.1 on: version 8.0.5 reads an integer, a boolean and a cardinal here, and 8.0.7
  // adds one last boolean.
  static_cast<void>(AFormateur.LireInteger());
  static_cast<void>(AFormateur.LireBooleen());
  static_cast<void>(AFormateur.LireCardinal());
  if (!avant({8, 0, 7})) static_cast<void>(AFormateur.LireBooleen());
}

}  // namespace ql
