#include "controller/baseutilisateurs/InstanciateurBaseUTIKXControleur.h"

#include <utility>

#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"
#include "controller/baseutilisateurs/fichier/NetFormatterBaseUtilisateurs.h"

namespace ql {
namespace {

// The options of the controller's user base (those of the server's
// instantiator).
constexpr uint8_t kOptionsBaseUTIControleur = 2;

}  // namespace

TInstanciateurBaseUTIKXControleur::TInstanciateurBaseUTIKXControleur(
    IPtr<IInformationApplication> AInformation, IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
    IPtr<INotifieurEventImpactantSession> ANotifieurEvents, TypeCollaborateursBaseUTIControleur ACollaborateurs)
    : TInstanciateurBaseUTI(std::move(AInformation), nullptr, std::move(AGestionSessions), std::move(ANotifieurEvents),
                            nullptr, kOptionsBaseUTIControleur),
      FCollaborateurs(std::move(ACollaborateurs)),
      FListeFormatters(TListeNetFormatterClass::Creer<TListeNetFormatterClassBaseUtilisateurs>(
          IPtr<IInterface>(FCollaborateurs.ChiffrementSecrets))) {}

void TInstanciateurBaseUTIKXControleur::InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) {
  IPtr<IAccesseurLectureSessionCourante> accesseur;
  if (GetGestionSessions()) accesseur = GetGestionSessions()->GetAccesseurSessionCourante();
  std::unique_ptr<TBaseXiUTI> base =
      CreerBaseXi<TBaseXiUTI>(AGenre, accesseur, GetNotifieurEvents(), GetOptions(), kOptionsBaseUTIControleur);
  TBaseXiUTI* baseUTI = base.get();
  const IPtr<TNetBaseUTI> netBase =
      CreerNetBase<TNetBaseUTI>(AGenre, std::move(base), true, IPtr<IPersonnalisationNetBase>(this), GetInformation());
  TNetBaseUTI::DefinirProduitEtVersion(*netBase, PQL_KX, 1, 0);
  netBase->SetGestionnaireUtilisateurs(Creer<TGestionnaireUtilisateursInitiaux>(baseUTI, true));
  netBase->SetGestionnaireGroupes(Creer<TGestionnaireGroupesUtilisateursInitiauxKX>(baseUTI));
  netBase->SetGestionnairePolitiqueSecurite(Creer<TGestionnairePolitiqueSecuriteKX>(baseUTI));
  ABase = baseUTI;
  ANetBase = netBase;
}

}  // namespace ql
