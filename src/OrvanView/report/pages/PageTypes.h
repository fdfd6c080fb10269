// The type codes of page items and the modes of a page.
#pragma once

// Header, footer and logo are one object shared by every page.
enum PageItemType {
    ptImage = 0,
    ptHeader = 1,
    ptCrossSection = 2,
    ptComment = 3,
    ptFooter = 4,
    ptLogo = 5,
};

// What a left-button press on the page does.
enum TPageMode {
    pmNormal = 0,     // presses go to the items
    pmAnnotation = 1, // the next press inside an item starts an annotation
    pmDistance = 2,
    pmAngle = 3,
    pmDrawing = 4,    // an object is being drawn: presses go to its item
};
