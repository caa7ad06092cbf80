/*
 * Runs the framework's loop from a Qt timer that is started again after each round, with a delay
 * of 0 while work remains and the idle period otherwise. The timer's object calls back into its
 * owner's round, which joins the ready work with the registered services and reports whether all
 * of it is done. The wait object goes the other way: from inside a blocking wait it turns Qt's
 * events and a slice of the framework's loop. It also carries the window deactivator between its
 * two calls as an untyped handle.
 */
#include "gui/boucle/LiaisonBoucleQt.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QObject>
#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>
#include <exception>
#include <memory>

#include "framework/boucle/BouclePrincipale.h"
#include "gui/boucle/DesactivateurFenetres.h"

namespace ql {

// A QObject of the main thread whose timer runs the rounds.
class TLiaisonBoucleQt::TRelaisQt : public QObject {
 public:
  explicit TRelaisQt(TLiaisonBoucleQt& ALiaison) : FLiaison(ALiaison) { Programmer(false); }

  void Programmer(bool AImmediat) { FMinuterie.start(AImmediat ? 0 : kPeriodeLiaisonBoucleQtMs, this); }

 protected:
  void timerEvent(QTimerEvent* AEvenement) override {
    if (AEvenement->timerId() != FMinuterie.timerId()) {
      QObject::timerEvent(AEvenement);
      return;
    }
    bool fini = true;
    try {
      fini = FLiaison.ExecuterTour();
    } catch (...) {
      // Read by exchanging it twice: the loop's handler has no getter.
      const TGestionnaireExceptionBoucle gestionnaire = SetGestionnaireExceptionBoucle(nullptr);
      SetGestionnaireExceptionBoucle(gestionnaire);
      if (!gestionnaire) throw;
      gestionnaire(std::current_exception());
    }
    Programmer(!fini);
  }

 private:
  TLiaisonBoucleQt& FLiaison;
  QBasicTimer FMinuterie;
};

TLiaisonBoucleQt::TLiaisonBoucleQt() {
  QL_VERIFIER_SEQUENCE(FSequence);
  QL_VERIFIER_THREAD_PRINCIPAL();
  FRelais = std::make_unique<TRelaisQt>(*this);
}

TLiaisonBoucleQt::~TLiaisonBoucleQt() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FRelais.reset();
}

bool TLiaisonBoucleQt::ExecuterTour() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const size_t executes = TBouclePrincipale::ExecuterTravauxPrets();
  bool fini = true;
  if (TServicesApplication::GetBouclePrincipaleActive()) fini = TServicesApplication::Invoquer(dsiBouclePrincApp);
  // The call stands on the left of && so that the idle services run even when a main-loop service
  // has already answered false.
  fini = TServicesApplication::Invoquer(dsiIdle) && fini;
  // Work that ran may have posted more, so a round that ran one item answers false even with all
  // services done.
  return fini && executes == 0;
}

void TraiterMessagesApplication(int32_t AAttenteMs) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  if (AAttenteMs > 0) {
    QEventLoop tranche;
    QTimer::singleShot(AAttenteMs, &tranche, &QEventLoop::quit);
    tranche.exec();
  } else {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  (void)TBouclePrincipale::ExecuterTravauxPrets();
}

void* TAttenteApplicationQt::DesactiverFenetres() {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  // The counted pointer itself goes on the heap, so that its reference travels inside the void*;
  // ReactiverFenetres takes it back and frees it.
  auto desactivateur = std::make_unique<IPtr<IDesactivateurFenetres>>(CreerDesactivateurFenetres());
  (*desactivateur)->Desactiver();
  return desactivateur.release();
}

void TAttenteApplicationQt::ReactiverFenetres(void* AFenetres) {
  using TPoignee = IPtr<IDesactivateurFenetres>;
  const std::unique_ptr<TPoignee> desactivateur(static_cast<TPoignee*>(AFenetres));
  if (desactivateur) (*desactivateur)->Reactiver();
}

void TAttenteApplicationQt::EtatInactivite(bool& AAttendre, bool& AVerifierApresTraitement) {
  if (!TBouclePrincipale::EstThreadPrincipal()) {
    TAttenteApplicationVcl::EtatInactivite(AAttendre, AVerifierApresTraitement);
    return;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  TAttenteApplicationVcl::EtatInactivite(AAttendre, AVerifierApresTraitement);
  if (!AAttendre) return;
  // A slice of the framework's loop, then Qt's events again.
  TBouclePrincipale::ExecuterTour(kPeriodeLiaisonBoucleQtMs);
  // The slice above has already done the waiting.
  AAttendre = false;
  AVerifierApresTraitement = true;
}

}  // namespace ql
