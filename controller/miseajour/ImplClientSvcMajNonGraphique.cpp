/*
 * Serves the controller as its own update client: the start-up update goes to the inherited
 * MettreAJourDerniereVersion, and a journal page fetched through the low-level client becomes a
 * DOM document. The page is fetched, measured, then parsed, and a failure of either check leaves
 * by an exception, so the caller never receives a half-read document.
 */
#include "controller/miseajour/ImplClientSvcMajNonGraphique.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

TClientSvcMajNonGraphiquePrincipal::TClientSvcMajNonGraphiquePrincipal(IPtr<TClientBasNiveauSvcMaj> AClientBasNiveau)
    : TImplemente(IPtr<IClientBasNiveauSvcMaj>(std::move(AClientBasNiveau))) {}

bool TClientSvcMajNonGraphiquePrincipal::MettreAJourPrincipal(bool ADemarrage) {
  return MettreAJourDerniereVersion(ADemarrage);
}

TDocumentDOM TClientSvcMajNonGraphiquePrincipal::GetDocumentJournal(const TCategoriesJournal& ACategories,
                                                                   int32_t APage) {
  const String page = ClientBasNiveau().GetJournal(ACategories, APage);
  // Measured before the conversion to UTF-8, so that an oversized page costs neither that copy nor
  // a parse; a page of exactly 4,194,304 characters still passes.
  if (page.size() > kTailleMaxPageJournalSvcMaj)
    throw EExceptionXMLUtils(Format(ImplClientSvcMajNonGraphique_RS_PageJournalTropGrande_D,
                                    static_cast<int32_t>(kTailleMaxPageJournalSvcMaj)));
  TDocumentDOM document = TXMLUtils::NouveauDocument();
  if (!document->ChargerTexte(StringVersUtf8(page)))
    throw EExceptionXMLUtils(Utf8VersString(document->ErreurAnalyse().Message));
  return document;
}

TDocumentDOM TClientSvcMajNonGraphiquePrincipal::GetDocumentExtraction(const TDescripteurExtraction&) {
  throw Exception(ChargerChaineRessource(ImplClientSvcMajNonGraphique_RS_ExtractionNonImplementee));
}

}  // namespace ql
