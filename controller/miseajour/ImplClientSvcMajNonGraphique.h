// The controller's update-service client, over its low-level client: the
// update client without a user to ask, whose start-up operation updates to
// the latest version with the start-up flag set. Its journal source is the
// update service's journal: a page loaded into a document, no extraction.
#pragma once

#include <cstddef>

#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/ImplClientSvcMajNonGraphique.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/configuration/I_AdminJournalEvenement.h"

namespace ql {

QL_RESOURCESTRING(ImplClientSvcMajNonGraphique_RS_ExtractionNonImplementee,
                  u"Extraction sur ce journal non implémentée")
QL_RESOURCESTRING(ImplClientSvcMajNonGraphique_RS_PageJournalTropGrande_D,
                  u"La page du journal de mise à jour dépasse %d caractères.")

// The largest journal page loaded, in characters: a larger one is refused
// before it is parsed.
inline constexpr size_t kTailleMaxPageJournalSvcMaj = 4 * 1024 * 1024;

class TClientSvcMajNonGraphiquePrincipal
    : public TImplemente<TClientSvcMajNonGraphique, IClientSvcMajPrincipal, ISourceJournalEvenements> {
  QL_CLASSE(TClientSvcMajNonGraphiquePrincipal, TClientSvcMajNonGraphique)

 public:
  explicit TClientSvcMajNonGraphiquePrincipal(IPtr<TClientBasNiveauSvcMaj> AClientBasNiveau);

  // MettreAJourDerniereVersion with ADemarrage as its start-up flag.
  bool MettreAJourPrincipal(bool ADemarrage) override;
  // The update service's page (the low-level client's GetJournal) in a new
  // document; a page over kTailleMaxPageJournalSvcMaj, or one that does not
  // parse (a DOCTYPE included), raises EExceptionXMLUtils.
  TDocumentDOM GetDocumentJournal(const TCategoriesJournal& ACategories, int32_t APage) override;
  // Raises "Extraction sur ce journal non implémentée".
  TDocumentDOM GetDocumentExtraction(const TDescripteurExtraction& ADescripteur) override;
};

}  // namespace ql
