// Stands for the translation module "traductions", which the controller
// writes when a page asks for it (its texts in the page's language).
