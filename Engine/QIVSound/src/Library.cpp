// QIVSound: the library's translation unit list starts here.
