/*
 * Assembles a sent-mail base: the base itself, the net layer around it, its file and the services
 * it offers. InstancierBase creates the first two, CreerFichierNetBase supplies the file, whose
 * view exchanges header values with the net base, and CompleterBase then registers the services.
 * Which services exist depends on the extensions found in the base's dictionary, so these must be
 * registered before CompleterBase runs. Only a base of kind 0 goes on to receive annex data and to
 * be published.
 */
#include "controller/messagerie/bbee/InstanciateurBaseBBEE.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "controller/messagerie/bbee/ServiceAuthentificationBBEE.h"
#include "controller/messagerie/bbee/ServiceConsultationBEEAnterieure.h"
#include "controller/messagerie/bbee/ServiceGestionBoiteEnvoiBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "data/sessions/GestionDonneesAnnexesPreferencesLinguistiques.h"
#include "data/format/NetFormatterBaseBBEE.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"

namespace ql {

// ---- TVueFichierNetBaseBBEE

uint8_t TVueFichierNetBaseBBEE::GetGenreLogicielEcrivain() {
  // The application information is optional; without it the header names KAP_Controleur as the
  // writer, so the field still has a valid value.
  const IPtr<IInformationApplication> information = FBase.GetInformation();
  return static_cast<uint8_t>(information ? information->GenreApplication() : KAP_Controleur);
}

uint8_t TVueFichierNetBaseBBEE::GetPaysDistribution() {
  // The same fallback applies to the country: FRANCE is written when no information is available.
  const IPtr<IInformationApplication> information = FBase.GetInformation();
  return static_cast<uint8_t>(information ? information->Pays() : FRANCE);
}

bool TVueFichierNetBaseBBEE::EcritureEnCopie() { return FBase.EtatInclus(kEtatNetBaseEcritureCopie); }

int32_t TVueFichierNetBaseBBEE::GetNombreNetDonneesNommees() {
  // The cast gives null both when there is no file and when it is not a TFichierNetBase; the count
  // is then 0 rather than an error.
  const auto* fichier = dynamic_cast<const TFichierNetBase*>(FBase.GetFichier().Get());
  return fichier != nullptr ? static_cast<int32_t>(fichier->GetNetDonnees().size()) : 0;
}

// Copies the identifier and the flags read from the file into the net base, so that it takes the
// identity of the stored base.
void TVueFichierNetBaseBBEE::RecevoirEntete(const TypeEnteteLuNetBase& AEntete) {
  FBase.SetIdentifiant(AEntete.IdentifiantBase);
  FBase.SetDrapeauxEntete(AEntete.Flags);
}

// ---- TFichierNetBaseBBEE

IPtr<TFichierNetBaseBBEE> TFichierNetBaseBBEE::Creer(TNetBaseBBEE& ABase) {
  // The ql:: prefix is required: inside this class a plain Creer would find this static method
  // instead of the framework's creation function. The view is built first because the file's
  // constructor needs it.
  return ql::Creer<TFichierNetBaseBBEE>(ql::Creer<TVueFichierNetBaseBBEE>(ABase), ABase);
}

// The parent is initialised before FVue, so AVue.Get() is read while AVue still holds the view;
// only afterwards is it moved. FVue then keeps the view alive as long as the file.
TFichierNetBaseBBEE::TFichierNetBaseBBEE(IPtr<TVueFichierNetBaseBBEE> AVue, TNetBaseBBEE& ABase)
    : TFichierNetBase(AVue.Get(), TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(nullptr),
                      ABase.GetContexteSerialisation(), kExtensionFichierBaseBBEE),
      FVue(std::move(AVue)) {}

// ---- TInstanciateurBaseBBEE

TInstanciateurBaseBBEE::TInstanciateurBaseBBEE(IPtr<IInformationApplication> AInformation,
                                               uint32_t AValeurInvocateurs, IPtr<IFournisseurInterlocuteur> AFournisseur)
    : TCustomInstanciateurBase(std::move(AInformation), nullptr),
      FValeurInvocateurs(AValeurInvocateurs),
      FFournisseur(std::move(AFournisseur)) {}

void TInstanciateurBaseBBEE::InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) {
  // The raw pointer is taken before the move, because base is null afterwards. ABase thus receives
  // a pointer without ownership, while the base itself was handed over to the creation of the net
  // base; the caller must keep ANetBase as long as it uses ABase.
  std::unique_ptr<TBaseXiBBEE> base = CreerBaseXi<TBaseXiBBEE>(AGenre);
  TBaseXiBBEE* baseBBEE = base.get();
  const IPtr<TNetBaseBBEE> netBase = CreerNetBase<TNetBaseBBEE>(
      AGenre, std::move(base), false, IPtr<IPersonnalisationNetBase>(this), GetInformation());
  ABase = baseBBEE;
  ANetBase = netBase;
}

void TInstanciateurBaseBBEE::CompleterBase(TNetBaseBBEE& ANetBase) {
  TBaseXiBBEE& base = *ANetBase.GetBaseBBEE();
  // The record services depend on no extension and are created first, since the authentication and
  // outbox services call them.
  CreerServicesEnregistrementsBBEE(ANetBase.GetInterlocuteur()->GetServices(), &base);
  // Tokens are issued only where a token manager was registered.
  IPtr<IGestionJetonsLoginBBEE> jetons;
  // The manager found is used only as a test here; the service receives the base and the
  // interlocutor.
  if (base.GetDictionnaireExtensions().TryGet(jetons))
    CreerService<TServiceAuthentification>(ANetBase.GetInterlocuteur()->GetServices(), &base,
                                           ANetBase.GetInterlocuteur());
  IPtr<IGestionUtilisateurConnecteBBEE> connecte;
  const bool avecConnecte = base.GetDictionnaireExtensions().TryGet(connecte);
  // The outbox acts for the connected sender: only where one is known.
  if (avecConnecte) {
    // The synchronous outbox receives the net base, the asynchronous one the base itself, so the
    // two arguments are not interchangeable.
    CreerService<TServiceGestionBoiteEnvoiEMail>(ANetBase.GetInterlocuteur()->GetServices(), &ANetBase);
    CreerService<TServiceGestionBoiteEnvoiEMailAsync>(ANetBase.GetInterlocuteur()->GetServices(), &base);
  }
  // The previous year's mail, where a consultation of it was registered.
  IPtr<IConsultationBEEAnterieure> consultation;
  if (base.GetDictionnaireExtensions().TryGet(consultation)) {
    CreerService<TServiceConsultationBEEAnterieure>(ANetBase.GetInterlocuteur()->GetServices(), &base);
    CreerService<TServiceConsultationBEEAnterieureAsync>(ANetBase.GetInterlocuteur()->GetServices(), &base);
  }
  // A base of another kind keeps the services registered above but stops here. With kind 1, for
  // example, the outbox can exist, yet no annex data is installed and nothing is published.
  if (base.GetGenreBase() != 0) return;
  // The setter is called on the concrete TInterlocuteur, hence the cast; with another
  // implementation the step is skipped and publication still takes place. The annex data also need
  // the connected user, which they receive as an argument.
  auto* interlocuteur = dynamic_cast<TInterlocuteur*>(ANetBase.GetInterlocuteur().Get());
  if (interlocuteur != nullptr && avecConnecte)
    interlocuteur->SetGestionDonneesAnnexes(ComposerGestionsDonneesAnnexes(
        {Creer<TGestionDonneesAnnexesPreferencesLinguistiques>(true), Creer<TGestionDonneesAnnexesBBEE>(connecte)}));
  // Linked to the publication interlocutor when there is one, so that the
  // applications connected to it reach the base's services.
  PublierBase(&ANetBase, GetInterlocuteurPublication() != nullptr);
}

IPtr<IInterlocuteur> TInstanciateurBaseBBEE::GetInterlocuteurPublication() {
  // Without a supplier the result is null, and CompleterBase then publishes the base without
  // linking it.
  return FFournisseur ? FFournisseur->ChercherInterlocuteur(kRolesPublicationBaseBBEE) : nullptr;
}

IPtr<IListeNetFormatterClass> TInstanciateurBaseBBEE::GetListeNetFormatterClass() {
  // The same class list is built in the constructor of TFichierNetBaseBBEE; keep both on the same
  // class so that they use the same formats.
  return TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseBBEE>(nullptr);
}

IPtr<IInterface> TInstanciateurBaseBBEE::CreerFichierNetBase(TNetBase* ANetBase) {
  auto* netBase = dynamic_cast<TNetBaseBBEE*>(ANetBase);
  // A net base of another type gets no file, so the caller must expect null.
  if (netBase == nullptr) return nullptr;
  const IPtr<TFichierNetBaseBBEE> fichier = TFichierNetBaseBBEE::Creer(*netBase);
  return IPtr<IInterface>(static_cast<IFichierNetBase*>(fichier.Get()));
}

IPtr<TVerificateurBaseBBEE> TInstanciateurBaseBBEE::CreerVerificateur(TNetBaseBBEE& ANetBase) {
  return CreerVerificateurBase<TVerificateurBaseBBEE>(ANetBase.GetBaseBBEE(), true, nullptr);
}

}  // namespace ql
