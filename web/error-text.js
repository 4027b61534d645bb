// The words for whatever a failure threw: an error's message, or the thrown
// value itself (a string, a DOMException without one, undefined).
export const errorText = (e) => String(e && e.message ? e.message : e);
